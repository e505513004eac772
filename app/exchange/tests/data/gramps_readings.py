"""Gramps reads files into new trees and writes each tree out, all in one gramps process.

    gramps_readings.py FOLDER TREE FILE EXTENSION [TREE FILE EXTENSION ...]

For each reading, as `gramps -y -C TREE -i FILE -e FOLDER/TREE.EXTENSION` does, and with the messages
that command would print in FOLDER/gramps-TREE.txt, followed by a line "exit status N" where it stops early.
The script fails only when it cannot make the readings; how each went is in its file. Run it with gramps'
own Python (Debian's), with -O as gramps itself, and HOME set to a folder of the run's own.

A gramps process spends most of its time starting (loading its plugins and the translations of every date
format): the readings of a test share one start.
"""
import os
import sys
import traceback

from gramps.cli.argparser import ArgParser
from gramps.cli.arghandler import ArgHandler
from gramps.cli.grampscli import CLIManager
from gramps.cli.user import User
from gramps.gen.dbstate import DbState
from gramps.gen.filters import reload_custom_filters
from gramps.grampsapp import build_user_paths


def read(folder, tree, file, extension):
    argparser = ArgParser(['gramps', '-y', '-C', tree, '-i', file, '-e', os.path.join(folder, tree + extension)])
    if argparser.errors:
        print(argparser.errors[0][0], argparser.errors[0][1], file=sys.stderr)
        return 1
    dbstate = DbState()
    user = User(auto_accept=argparser.auto_accept, quiet=argparser.quiet)
    manager = CLIManager(dbstate, True, user)
    manager.do_reg_plugins(dbstate, uistate=None)  # once: the plugin manager keeps what it found
    handler = ArgHandler(dbstate, argparser, manager)
    handler.handle_args_cli()
    if handler.dbstate.is_open():
        handler.dbstate.db.close()
    return 0


def main(folder, jobs):
    build_user_paths()
    reload_custom_filters()
    for tree, file, extension in jobs:
        # Everything the reading prints, gramps' own messages and those of the libraries under it, goes into
        # its file.
        sys.stdout.flush()
        sys.stderr.flush()
        saved = os.dup(1), os.dup(2)
        with open(os.path.join(folder, 'gramps-' + tree + '.txt'), 'wb') as messages:
            os.dup2(messages.fileno(), 1)
            os.dup2(messages.fileno(), 2)
            try:
                status = read(folder, tree, file, extension)
            except SystemExit as stop:
                status = stop.code if isinstance(stop.code, int) else 1
                if not isinstance(stop.code, int) and stop.code is not None:
                    print(stop.code, file=sys.stderr)
            except Exception:  # gramps failing on the file: the reading's failure, not the others'
                traceback.print_exc()
                status = 1
            if status:
                print('exit status %d' % status, file=sys.stderr)
            sys.stdout.flush()
            sys.stderr.flush()
            os.dup2(saved[0], 1)
            os.dup2(saved[1], 2)
        for descriptor in saved:
            os.close(descriptor)


if __name__ == '__main__':
    arguments = sys.argv[2:]
    if len(arguments) == 0 or len(arguments) % 3 != 0:
        sys.exit(__doc__)
    main(sys.argv[1], [tuple(arguments[i:i + 3]) for i in range(0, len(arguments), 3)])
