#!/usr/bin/python3
"""What the report readers test asks of Python: an HTML5 parse.

    readers.py html FILE           parses FILE with html5lib; prints each parse error; exit 1 when there is one
"""
import sys


# The document type of HTML 4.0 Strict, which HTML's rules permit as an obsolete one; html5lib knows only its own.
PERMITTED_DOCTYPE = b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0//EN" "http://www.w3.org/TR/REC-html40/strict.dtd">'


def parse_html(path):
    import html5lib
    parser = html5lib.HTMLParser(strict=False)
    with open(path, 'rb') as f:
        page = f.read()
    parser.parse(page)
    permitted = PERMITTED_DOCTYPE in page
    errors = [error for error in parser.errors if not (permitted and error[1] == 'unknown-doctype')]
    for position, code, data in errors:
        print('%s: %s %s' % (position, code, data))
    return 1 if errors else 0


if __name__ == '__main__':
    if sys.argv[1] == 'html':
        sys.exit(parse_html(sys.argv[2]))
    raise SystemExit(__doc__)
