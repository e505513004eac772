#!/usr/bin/python3
"""What the report readers test asks of Python: an HTML5 parse.

    readers.py html FILE           parses FILE with html5lib; prints each parse error; exit 1 when there is one
"""
import sys


def parse_html(path):
    import html5lib
    parser = html5lib.HTMLParser(strict=False)
    with open(path, 'rb') as f:
        parser.parse(f.read())
    for position, code, data in parser.errors:
        print('%s: %s %s' % (position, code, data))
    return 1 if parser.errors else 0


if __name__ == '__main__':
    if sys.argv[1] == 'html':
        sys.exit(parse_html(sys.argv[2]))
    raise SystemExit(__doc__)
