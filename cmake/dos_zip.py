#!/usr/bin/env python3
"""The DOS zip, the same bytes from every build of one release.

  dos_zip.py OUT.ZIP CHANGELOG FILE...

Each FILE goes in under its own name, which must be an 8.3 name in upper case,
in the order given; every entry carries the date of CHANGELOG's newest entry
(its " -- NAME <MAIL>  DATE" line), whatever the files' own times, and DOS's
archive attribute. Deflated (PKUNZIP 2.04g and later, Info-ZIP's UNZIP).
"""
import email.utils
import os
import re
import sys
import zipfile

DOS_NAME = re.compile(r'[A-Z0-9_$~!#%&\-{}()@^]{1,8}(\.[A-Z0-9_$~!#%&\-{}()@^]{1,3})?')


def release_time(changelog):
    with open(changelog, encoding='utf-8') as f:
        for line in f:
            m = re.match(r' -- .+?  (.+)$', line.rstrip('\n'))
            if m:
                t = email.utils.parsedate_to_datetime(m.group(1))
                # DOS keeps local times without a zone: the release's own clock.
                return (t.year, t.month, t.day, t.hour, t.minute, t.second)
    sys.exit('%s: no " -- NAME <MAIL>  DATE" line' % changelog)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    out, changelog, files = argv[1], argv[2], argv[3:]
    when = release_time(changelog)
    names = [os.path.basename(f) for f in files]
    for n in names:
        if not DOS_NAME.fullmatch(n):
            sys.exit('%s: not an 8.3 name in upper case' % n)
    if len(set(names)) != len(names):
        sys.exit('a name twice in %s' % ' '.join(names))
    temp = out + '.new'
    with zipfile.ZipFile(temp, 'w') as z:
        for path, name in zip(files, names):
            info = zipfile.ZipInfo(name, date_time=when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: external_attr holds DOS's attributes
            info.external_attr = 0x20
            with open(path, 'rb') as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(temp, out)


if __name__ == '__main__':
    main(sys.argv)
