"""What gramps holds of a GEDCOM file, and of two such readings what differs.

    gramps_summary.py as-the-program-reads IN OUT [structured]
        copies a GEDCOM file without what the program's import passes by and gramps reads: the parts under
        NAME lines (NPFX, GIVN, NICK, SPFX, SURN, NSFX) unless the import reads structured names, and the
        header's place form (HEAD.PLAC.FORM)
    gramps_summary.py compare ORIGINAL.gramps EXPORT.gramps full|gedcom4
        prints what one reading holds and the other does not; nothing when they agree

A reading is gramps' own XML export (gzip). Records are keyed by the names gramps shows, since the ids of the
two readings differ: per person its gender, its names and the type, description and date of each event (with
its place and the addresses gramps keeps with that place) and attribute; per family (its partners' names) its
relationship, its children with each one's relation to the father and to the mother, and its events; per
repository its address.
"""
import collections
import gzip
import re
import sys
import xml.etree.ElementTree as ET

NS = '{http://gramps-project.org/xml/1.7.1/}'


PIECES = (b'NPFX', b'GIVN', b'NICK', b'SPFX', b'SURN', b'NSFX')


def as_the_program_reads(source, target, structured):
    # The program's import builds a name from the NAME line and reads the parts under it only when asked;
    # gramps prefers the parts. Without them gramps reads the NAME line, as the program does. The program
    # keeps every part of a place as the file writes it; gramps, told by the header's form that a part is a
    # postal code, leaves that part out of the place's name.
    data = open(source, 'rb').read()
    lines = re.split(rb'(\r\n|\r|\n)', data)
    kept, name_level, in_header, in_header_place = [], None, False, False
    for i in range(0, len(lines), 2):
        line = lines[i]
        ending = lines[i + 1] if i + 1 < len(lines) else b''
        m = re.match(rb'\s*(\d+)\s+(\S+)', line.lstrip(b'\xef\xbb\xbf'))
        if m:
            level = int(m.group(1))
            if level == 0:
                in_header = m.group(2) == b'HEAD'
            if level <= 1:
                in_header_place = in_header and level == 1 and m.group(2) == b'PLAC'
            if in_header_place:
                continue
            if not structured and name_level is not None and level == name_level + 1 and m.group(2) in PIECES:
                continue
            if name_level is None or level <= name_level:
                name_level = level if m.group(2) == b'NAME' else None
        kept.append(line + ending)
    open(target, 'wb').write(b''.join(kept))


def child_text(element, tag):
    found = element.find(NS + tag)
    return '' if found is None or found.text is None else found.text


def name_text(name):
    surnames = ' '.join(' '.join(p for p in (s.get('prefix', ''), s.text or '') if p)
                        for s in name.findall(NS + 'surname'))
    parts = [child_text(name, 'title'), child_text(name, 'first'), '/' + surnames + '/', child_text(name, 'suffix')]
    if child_text(name, 'nick'):
        parts.append('"' + child_text(name, 'nick') + '"')
    return ' '.join(' '.join(p for p in parts if p).split())


def date_text(element):
    for tag in ('dateval', 'daterange', 'datespan', 'datestr'):
        date = element.find(NS + tag)
        if date is not None:
            attributes = dict(date.attrib)
            if tag == 'datestr':
                # A date in words goes out as a GEDCOM date phrase, in parentheses, which gramps keeps.
                text = attributes['val'].strip()
                if text.startswith('(') and text.endswith(')'):
                    text = text[1:-1].strip()
                attributes['val'] = text
            return tag + '(' + ','.join(k + '=' + v for k, v in sorted(attributes.items())) + ')'
    return ''


# The parts of an address in the order of a GEDCOM address (ADR1, ADR2, CITY, STAE, POST, CTRY), as gramps
# names them in a place's location and in an address.
ADDRESS_PARTS = ('street', 'locality', 'city', 'parish', 'county', 'state', 'postal', 'country')


def address_text(parts):
    """An address as the texts of its parts in order. Gramps keeps an address written as lines alone (no
    ADR1, CITY ...) whole as its street, the lines joined by commas: every part is taken apart at its commas,
    so that the parts of one reading and the lines of the other say the same."""
    pieces = []
    for part in parts:
        pieces += [piece.strip() for piece in part.split(',') if piece.strip()]
    return ' / '.join(pieces)


def read(path, scope):
    root = ET.parse(gzip.open(path)).getroot()
    people = {p.get('handle'): p for p in root.iter(NS + 'person')}
    events = {e.get('handle'): e for e in root.iter(NS + 'event')}
    places = {p.get('handle'): p for p in root.iter(NS + 'placeobj')}

    def addresses_of_place(element):
        # Gramps keeps the address of an event with the event's place, as a location of it.
        reference = element.find(NS + 'place')
        place = None if reference is None else places.get(reference.get('hlink'))
        if place is None:
            return []
        return sorted(address_text(location.get(part, '') for part in ADDRESS_PARTS)
                      for location in place.findall(NS + 'location'))

    def place_name(element):
        # A place is its name and those of the places it lies in, as gramps shows it.
        reference, parts = element.find(NS + 'place'), []
        handle = None if reference is None else reference.get('hlink')
        while handle in places and len(parts) < 20:
            name = places[handle].find(NS + 'pname')
            parts.append('' if name is None else name.get('value', ''))
            enclosing = places[handle].find(NS + 'placeref')
            handle = None if enclosing is None else enclosing.get('hlink')
        # The program keeps the parts a place has, not the empty ones between them ("Boston, , MA").
        return ', '.join(part.strip() for part in ','.join(parts).split(',') if part.strip())

    def person_name(handle):
        person = people.get(handle)
        names = [] if person is None else [n for n in person.findall(NS + 'name') if n.get('alt') != '1']
        return name_text(names[0]) if names else '?'

    entries = []

    def events_of(owner, holder, couple):
        for ref in holder.findall(NS + 'eventref'):
            event = events[ref.get('hlink')]
            entries.append(('event', owner, ref.get('role', ''), child_text(event, 'type'),
                            child_text(event, 'description'), date_text(event), place_name(event)))
            for address in addresses_of_place(event):
                entries.append(('event address', owner, child_text(event, 'type'), date_text(event), address))
        for attribute in holder.findall(NS + 'attribute'):
            entries.append(('family attribute' if couple else 'attribute', owner, attribute.get('type', ''),
                            attribute.get('value', '')))

    for handle, person in people.items():
        who = person_name(handle)
        entries.append(('person', who, child_text(person, 'gender')))
        for name in person.findall(NS + 'name'):
            entries.append(('name', who, name.get('type', ''), name_text(name), date_text(name)))
        events_of(who, person, False)
    for family in root.iter(NS + 'family'):
        father, mother = family.find(NS + 'father'), family.find(NS + 'mother')
        couple = ' + '.join('' if p is None else person_name(p.get('hlink')) for p in (father, mother))
        relationship = family.find(NS + 'rel')
        entries.append(('family', couple, '' if relationship is None else relationship.get('type', '')))
        for child in family.findall(NS + 'childref'):
            entries.append(('child', couple, person_name(child.get('hlink')), child.get('frel', 'Birth'),
                            child.get('mrel', 'Birth')))
        events_of(couple, family, True)
    for repository in root.iter(NS + 'repository'):
        name = child_text(repository, 'rname')
        entries.append(('repository', name))
        for address in repository.findall(NS + 'address'):
            entries.append(('repository address', name,
                            address_text(child_text(address, part) for part in ADDRESS_PARTS)))
    if scope == 'gedcom4':
        # Of each kind of event GEDCOM 4 carries the first alone: whether there is one is compared.
        entries = [gedcom4_view(e) for e in entries]
        return collections.Counter(set(e for e in entries if e is not None and e[0] == 'event')) + \
            collections.Counter(e for e in entries if e is not None and e[0] != 'event')
    return collections.Counter(entries)


GEDCOM4_EVENTS = {'Birth', 'Christening', 'Death', 'Burial', 'Marriage', 'Divorce'}


def gedcom4_view(entry):
    # GEDCOM 4 carries the persons with their primary name, sex, birth, christening, death and burial, and the
    # families with their children, marriage and divorce; no kind of child, other name, event or attribute.
    kind = entry[0]
    if kind == 'person' or kind == 'family':
        return entry[:2]
    if kind == 'name':
        return entry if entry[2] == 'Birth Name' and entry[1] == entry[3] else None
    if kind == 'child':
        return entry[:3]
    if kind == 'event' and entry[3] in GEDCOM4_EVENTS:
        return entry[:4]
    return None


# What the program does not take from a file, and says so in its import log: the record numbers and the
# restriction of a person (kept in the person's note when asked), a family's record numbers and its
# number of children.
NOT_IMPORTED = {'AFN', 'REFN', 'RFN', 'RIN', 'RESN'}
NOT_IMPORTED_OF_FAMILIES = NOT_IMPORTED | {'Number of Children'}

# An attribute with a TYPE comes in as an attribute of that type name, and the file that carries the import
# names an attribute's kind, not its tag: a social security number is an identity number then, and a number of
# children or of marriages an attribute of its own type (FACT with its TYPE on export).
RETYPED = {('attribute', 'Social Security Number'): ('attribute', 'Identification Number'),
           ('attribute', 'Number of Children'): ('attribute', 'NCHI'),
           ('event', 'Number of Marriages'): ('attribute', 'NMR')}

MONTHS = {m: i + 1 for i, m in enumerate(['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN',
                                          'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'])}


def words_as_date(words):
    """The dateval of a date in words gramps did not read: "31 DEC 1997 (a test)"."""
    match = re.fullmatch(r'datestr\(val=(?:(\d{1,2}) )?(?:([A-Za-z]+) )?(\d{3,4})(?: \(.*\))?\)', words)
    if match is None:
        return None
    day, month, year = match.groups()
    if month is not None:
        number = MONTHS.get(month[:3].upper())
        if number is None:
            return None
        text = '%04d-%02d' % (int(year), number) + ('-%02d' % int(day) if day else '')
    elif day is None:
        text = '%04d' % int(year)
    else:
        return None
    return 'dateval(val=' + text + ')'


def same_date(original, exported):
    if original == exported:
        return True
    # The date value has no calculated date: the import keeps it as estimated.
    if original.replace('quality=calculated', 'quality=estimated') == exported:
        return True
    # A date gramps keeps in words is a date to the program (an interpreted date, whose phrase the import
    # keeps in the event's note): it goes out as that date.
    return words_as_date(original) == exported


def holds_parts(exported, original):
    """Whether the exported address holds every part of the original as words of its own. Where a file gives
    an address both as lines and as parts that differ, gramps keeps the parts alone, the program both."""
    text = exported.replace(' / ', '\n')
    return all(re.search(r'(?<!\w)' + re.escape(part) + r'(?!\w)', text, re.IGNORECASE)
               for part in original.split(' / ') if part)


def equivalent(original, exported):
    if original[0] == 'event' and exported[0] == 'event':
        # "1 BAPM Y" says that the event happened, as does a DATE or PLAC line without the Y; gramps keeps
        # the Y as the description of some events and not of others.
        return (original[1:4] == exported[1:4] and same_date(original[5], exported[5]) and
                original[6] == exported[6] and
                (original[4] == exported[4] or sorted((original[4], exported[4])) == ['', 'Y']))
    if original[0] == 'event address' and exported[0] == 'event address':
        return (original[1:3] == exported[1:3] and same_date(original[3], exported[3]) and
                holds_parts(exported[4], original[4]))
    if original[0] == 'repository address' and exported[0] == 'repository address':
        return original[1] == exported[1] and holds_parts(exported[2], original[2])
    if original[0] not in ('attribute', 'event'):
        return False
    retyped = RETYPED.get((original[0], original[2] if original[0] == 'attribute' else original[3]))
    if retyped is None or exported[0] != retyped[0] or exported[2] != retyped[1] or original[1] != exported[1]:
        return False
    return (original[3] if original[0] == 'attribute' else original[4]) == exported[3]


def compare(original_path, exported_path, scope):
    original = read(original_path, scope)
    exported = read(exported_path, scope)
    for entry in list(original):
        if (entry[0] == 'attribute' and entry[2] in NOT_IMPORTED) or (
                entry[0] == 'family attribute' and entry[2] in NOT_IMPORTED_OF_FAMILIES):
            del original[entry]
    lost = list((original - exported).elements())
    gained = list((exported - original).elements())
    # The pairs that say the same in two ways; the GEDCOM 4 view holds none of what they differ in.
    for entry in list(lost) if scope == 'full' else []:
        for other in gained:
            if equivalent(entry, other):
                lost.remove(entry)
                gained.remove(other)
                break
    for entry in sorted(lost):
        print('only in the original: ' + ' | '.join(entry))
    for entry in sorted(gained):
        print('only in the export:   ' + ' | '.join(entry))


if __name__ == '__main__':
    sys.stdout.reconfigure(encoding='utf-8')
    if sys.argv[1] == 'as-the-program-reads':
        as_the_program_reads(sys.argv[2], sys.argv[3], sys.argv[4:] == ['structured'])
    else:
        compare(sys.argv[2], sys.argv[3], sys.argv[4])
