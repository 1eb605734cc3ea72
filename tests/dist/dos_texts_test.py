#!/usr/bin/env python3
"""The DOS zip's texts and the zip itself, without the DOS build: README.TXT made
from README.md as the build makes it, FILE_ID.DIZ, the converter's refusals, and
the zip's names and dates. tests/dosbox/dos_zip_test.sh runs the same checks on the
zip of the DOS build.

  dos_texts_test.py SOURCE_DIR WORK_DIR
"""
import os
import re
import sys
import time
import zipfile

SRC = None


def readme_faults(data):
    """What is wrong with README.TXT's form, one line each."""
    faults = []
    if re.search(rb'(?<!\r)\n|\r(?!\n)', data) or not data.endswith(b'\r\n'):
        faults.append('a line end that is not CR LF')
    if re.search(rb'[\x00-\x09\x0b\x0c\x0e-\x1f\x7f]', data):
        faults.append('a control character')
    try:
        if re.search(rb'[\x80-\xff]', data) and data.decode('utf-8'):
            faults.append('UTF-8, not code page 437')
    except UnicodeDecodeError:
        pass
    text = data.decode('cp437').replace('\r\n', '\n')
    lines = text.split('\n')[:-1]
    for n, line in enumerate(lines, 1):
        if len(line) > 79:
            faults.append('line %d is %d columns wide' % (n, len(line)))
        if re.match(r'\s*(#+ |\|.*\||```|<!--)', line):
            faults.append('Markdown on line %d: %s' % (n, line))
        # A menu line the host takes: 50 characters at most before it expands them.
        if re.match(r'  C:\\VEXT\\VEXTRIL\.(BAT|EXE) ', line) and len(line) > 52:
            faults.append('a menu line longer than 50 characters: ' + line.strip())
    for mark in ('`', '**', '](', '<!--', '-->'):
        if mark in text:
            faults.append('Markdown left: ' + mark)
    headings = [lines[i] for i in range(len(lines) - 1)
                if lines[i] and re.fullmatch(r'=+|-+', lines[i + 1]) and len(lines[i + 1]) == len(lines[i])]
    # The licence speaks of its own text "above".
    body = text.split('\nLicence\n=======\n')[0]
    flat = ' '.join(body.split())
    for ref in re.findall(r'(?:see|is in) "([^"]+)"', flat):
        if ref not in headings:
            faults.append('a reference to no section: "%s"' % ref)
    for word in re.findall(r'\b(?:above|below)\b', flat):
        faults.append('a reference by place ("%s") in a text cut from its neighbours' % word)
    for word in ('cmake', 'cpack', 'scripts/', 'build/', 'dos-build', 'toolchain', 'compile',
                 'nasm', 'ctest', 'share/doc', 'README.md'):
        if word in body:
            faults.append('a word of building or of the repository: ' + word)
    return faults


def diz_faults(data, version):
    faults = []
    if re.search(rb'(?<!\r)\n', data) or not data.endswith(b'\r\n'):
        faults.append('FILE_ID.DIZ: a line end that is not CR LF')
    lines = data.decode('ascii', 'replace').split('\r\n')[:-1]
    if len(lines) > 10:
        faults.append('FILE_ID.DIZ: %d lines' % len(lines))
    for line in lines:
        if len(line) > 45:
            faults.append('FILE_ID.DIZ: %d characters: %s' % (len(line), line))
    if not lines or version not in lines[0] or 'DOS' not in lines[0]:
        faults.append('FILE_ID.DIZ: its first line names no version for DOS')
    if re.search(rb'[\x80-\xff]', data):
        faults.append('FILE_ID.DIZ: not plain ASCII')
    return faults


def zip_faults(path, changelog_date):
    """Names 8.3 and upper case, each entry dated as the release."""
    faults = []
    with zipfile.ZipFile(path) as z:
        for info in z.infolist():
            if not re.fullmatch(r'[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?', info.filename):
                faults.append('not an 8.3 name in upper case: ' + info.filename)
            if info.date_time != changelog_date:
                faults.append('%s is dated %s' % (info.filename, info.date_time))
    return faults


def check(name, faults):
    if faults:
        print('FAIL: ' + name)
        for f in faults:
            print('  ' + f)
        return 1
    print('ok: ' + name)
    return 0


def main():
    global SRC
    SRC, work = sys.argv[1], sys.argv[2]
    sys.path.insert(0, os.path.join(SRC, 'cmake'))
    import dos_zip
    import readme_txt
    os.makedirs(work, exist_ok=True)
    version = re.search(r'project\(vextril VERSION ([0-9.]+)', open(os.path.join(SRC, 'CMakeLists.txt')).read()).group(1)
    failed = 0

    manifest = open(os.path.join(SRC, 'cmake/README.TXT.in'), encoding='utf-8').read()
    readme = open(os.path.join(SRC, 'README.md'), encoding='utf-8').read()
    try:
        data = readme_txt.build(manifest, readme, version, SRC)
        faults = readme_faults(data)
        text = data.decode('cp437')
        for part in ('VEXTCFG C:\\RENEGADE', 'Del first', 'multinode', 'PKUNZIP', 'FILE_ID.DIZ',
                     'vext-spool', 'No XMS driver', 'Permission is hereby granted'):
            if part not in ' '.join(text.split()).replace('press Del first', 'Del first'):
                faults.append('README.TXT says nothing of ' + part)
    except readme_txt.Fault as e:
        faults = ['README.md does not make README.TXT: %s' % e]
    failed += check('README.TXT from README.md: CP437, CR LF, 79 columns, no Markdown, '
                    'every reference inside it', faults)

    # The converter stops at what it cannot turn into DOS text.
    cases = [
        ('a link to a section it lacks', 'Read [the exit codes](#exit-codes).', 'a section README.TXT does not hold'),
        ('a link to a file', 'See [LICENSE](LICENSE).', 'cannot follow'),
        ('a table of three columns', '| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |', 'two columns'),
        ('a line of code too wide', '```\n' + 'x' * 78 + '\n```', 'wider than 79'),
        ('a character CP437 lacks', 'Ends \u2603 here.', 'code page 437 lacks'),
        ('HTML', 'Press <b>Q</b>.', 'HTML'),
    ]
    faults = []
    for name, body, want in cases:
        md = '<!-- section: s -->\n## S\n\n%s\n<!-- /section: s -->\n' % body
        try:
            readme_txt.build('section s\n', md, version, SRC)
            faults.append(name + ': taken')
        except readme_txt.Fault as e:
            if want not in str(e):
                faults.append('%s: %s' % (name, e))
    good = ('<!-- section: s -->\n## Keys\n\nSee [the keys](#keys) and `A B`.\n\n'
            '| Key | Does |\n|---|---|\n| `F1` | help \\| more |\n<!-- /section: s -->\n')
    got = readme_txt.build('section s\n', good, version, SRC).decode('cp437')
    want = 'Keys\r\n====\r\n\r\nSee the keys (see "Keys") and "A B".\r\n\r\n  F1  help | more\r\n'
    if got != want:
        faults.append('a link, code and a table: %r, want %r' % (got, want))
    failed += check('the converter refuses what DOS text cannot carry', faults)

    diz = open(os.path.join(SRC, 'cmake/FILE_ID.DIZ.in'), encoding='ascii').read().replace('@PROJECT_VERSION@', version)
    failed += check('FILE_ID.DIZ: at most 10 lines of 45 characters, the version first',
                    diz_faults(diz.replace('\n', '\r\n').encode('ascii'), version))

    # Two builds a while apart, in other time zones, from files of other times: one zip.
    files = []
    for name, body in (('A.EXE', b'MZ' + bytes(range(256)) * 40), ('README.TXT', b'text\r\n')):
        path = os.path.join(work, name)
        open(path, 'wb').write(body)
        files.append(path)
    changelog = os.path.join(SRC, 'CHANGELOG')
    zips = []
    for n, (zone, stamp) in enumerate((('UTC', 1000000000), ('America/Los_Angeles', 1700000000))):
        os.environ['TZ'] = zone
        time.tzset()
        for f in files:
            os.utime(f, (stamp, stamp))
        out = os.path.join(work, 'Z%d.ZIP' % n)
        dos_zip.main(['dos_zip.py', out, changelog] + files)
        zips.append(open(out, 'rb').read())
    faults = [] if zips[0] == zips[1] else ['two builds differ']
    faults += zip_faults(os.path.join(work, 'Z0.ZIP'), dos_zip.release_time(changelog))
    lower = os.path.join(work, 'a.exe')
    open(lower, 'wb').write(b'MZ')
    try:
        dos_zip.main(['dos_zip.py', os.path.join(work, 'BAD.ZIP'), changelog, lower])
        faults.append('a lower-case name taken')
    except SystemExit as e:
        if 'not an 8.3 name' not in str(e.code):
            faults.append('a lower-case name: %s' % e.code)
    failed += check('the zip: the same bytes from two builds, dated as the release, 8.3 names', faults)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
