#!/usr/bin/env python3
"""README.TXT, the DOS zip's text, made from sections of README.md.

  readme_txt.py MANIFEST README.md VERSION OUT

MANIFEST (cmake/README.TXT.in) names the sections, in order, one a line:
  section NAME [HEADING]   README.md's text between <!-- section: NAME --> and
                           <!-- /section: NAME -->; HEADING heads a section that
                           has none of its own, and "+" continues the section
                           before it, under its heading
  file PATH HEADING        a plain text file beside README.md, as it stands
Lines starting with # and blank lines are skipped; @VERSION@ is VERSION.

README.md keeps to the Markdown that this turns into plain text: headings,
paragraphs, lists (-, 1.), fenced code, tables of two columns, `code`, **bold**,
*emphasis* and links. Each section's first heading becomes a heading of the top
level. A link to a heading becomes "Heading"; one to a section that README.TXT
does not hold, to a file or to anything else, stops the build, as does a line
wider than 79 columns or a character that code page 437 lacks. The result is
CP437 with CR LF line ends.
"""
import os
import re
import sys

WIDTH = 79
TERM_ROOM = 24  # the widest term of a table that the text follows on its line
NBSP = '\x00'  # a blank inside `code`, where no line is broken

# Typography that code page 437 lacks, in the ASCII it is written with.
PLAIN = {'\u2014': '-', '\u2013': '-', '\u2018': "'", '\u2019': "'", '\u201c': '"',
         '\u201d': '"', '\u2026': '...', '\u2192': '->', '\u00d7': 'x'}


class Fault(Exception):
    pass


def slug(title):
    """The anchor GitHub gives a heading."""
    s = re.sub(r'[`*]', '', title.strip().lower())
    s = re.sub(r'[^\w\- ]', '', s)
    return s.replace(' ', '-')


def sections_of(readme):
    """Each section's text; sections may hold others, whose markers are dropped."""
    found = {}
    for m in re.finditer(r'^<!-- section: ([\w-]+) -->\n', readme, re.M):
        end = readme.find('\n<!-- /section: %s -->' % m.group(1), m.end())
        if end < 0:
            raise Fault('section %r of README.md is not closed' % m.group(1))
        found[m.group(1)] = readme[m.end():end + 1]
    return found


def headings(markdown):
    return [m.group(2).strip() for m in re.finditer(r'^(#{1,6}) (.*)$', markdown, re.M)]


class Renderer:
    def __init__(self, anchors):
        self.anchors = anchors  # slug -> heading, of every heading README.TXT holds
        self.out = []
        self.in_list = False

    def inline(self, text):
        def code(m):
            # A short span stays on one line; a long one breaks as text does.
            return m.group(1).replace(' ', NBSP) if len(m.group(1)) <= 30 else m.group(1)
        parts = re.split(r'(`[^`]*`)', text)
        done = []
        for n, part in enumerate(parts):
            if part.startswith('`') and part.endswith('`') and len(part) >= 2:
                span = code(re.match(r'`(.*)`', part))
                # Words of code would run into the text round them: they are quoted,
                # unless the text quotes them already.
                quoted = parts[n - 1].endswith('"') if n else False
                if re.search('[ ' + NBSP + ']', span) and not quoted:
                    span = '"%s"' % span
                done.append(span)
                continue
            part = re.sub(r'\[([^\]]+)\]\(([^)]*)\)', self.link, part)
            part = re.sub(r'\*\*(.+?)\*\*', r'\1', part)
            part = re.sub(r'(?<![\w*])\*(?=\S)([^*]+?)(?<=\S)\*(?![\w*])', r'\1', part)
            if re.search(r'</?(a|b|br|code|details|div|em|i|img|p|pre|span|strong|summary)\b[^>]*>', part):
                raise Fault('HTML in the text: ' + part)
            done.append(part)
        return ''.join(done)

    def link(self, m):
        text, target = m.group(1), m.group(2)
        if not target.startswith('#'):
            raise Fault('a link README.TXT cannot follow: [%s](%s)' % (text, target))
        heading = self.anchors.get(target[1:])
        if heading is None:
            raise Fault('a link to a section README.TXT does not hold: [%s](%s)' % (text, target))
        plain = re.sub(r'[`*]', '', text)
        if plain.lower() == heading.lower():
            return '"%s"' % heading
        return '%s (see "%s")' % (plain, heading)

    def wrap(self, text, first, rest):
        words = self.inline(' '.join(text.split())).split(' ')
        lines, line = [], first
        bare = True
        for w in words:
            if not w:
                continue
            if not bare and len(line) + 1 + len(w) > WIDTH:
                lines.append(line)
                line, bare = rest, True
            line = line + ('' if bare else ' ') + w
            bare = False
        lines.append(line)
        return [l.replace(NBSP, ' ') for l in lines]

    def emit(self, lines):
        self.out.extend(lines)

    def blank(self):
        self.in_list = False
        if self.out and self.out[-1] != '':
            self.out.append('')

    def heading(self, level, title):
        title = self.inline(title).replace(NBSP, ' ')
        self.blank()
        if level == 1:
            self.emit(['', title, '=' * len(title)])
        else:
            self.emit([title, '-' * len(title)])
        self.out.append('')

    def table(self, rows):
        cells = [[c.strip().replace('\\|', '|') for c in re.split(r'(?<!\\)\|', r.strip().strip('|'))]
                 for r in rows]
        if len(cells) < 3 or not re.fullmatch(r'[-: |]+', rows[1].strip()):
            raise Fault('a table without its header and rule: ' + rows[0])
        body = cells[2:]
        if any(len(r) != 2 for r in cells):
            raise Fault('README.TXT takes tables of two columns: ' + rows[0])
        terms = [self.inline(r[0]).replace(NBSP, ' ') for r in body]
        room = max((len(t) for t in terms if len(t) <= TERM_ROOM), default=0)
        self.blank()
        for term, row in zip(terms, body):
            if len(term) <= TERM_ROOM:
                lead = '  ' + term.ljust(room) + '  '
                self.emit(self.wrap(row[1], lead, ' ' * len(lead)))
            else:
                self.emit(self.wrap(row[0], '  ', '  '))
                self.emit(self.wrap(row[1], '        ', '        '))
        self.blank()

    def render(self, markdown, shift):
        lines = markdown.split('\n')
        i = 0
        while i < len(lines):
            line = lines[i]
            if not line.strip() or re.fullmatch(r'\s*<!--.*-->\s*', line):
                i += 1
                continue
            m = re.match(r'(#{1,6}) (.*)$', line)
            if m:
                self.heading(max(1, len(m.group(1)) - shift), m.group(2))
                i += 1
                continue
            if line.startswith('```'):
                j = i + 1
                self.blank()
                while j < len(lines) and not lines[j].startswith('```'):
                    self.emit(['  ' + lines[j] if lines[j] else ''])
                    j += 1
                if j == len(lines):
                    raise Fault('a code block that is not closed')
                self.blank()
                i = j + 1
                continue
            if line.startswith('|'):
                j = i
                while j < len(lines) and lines[j].startswith('|'):
                    j += 1
                self.table(lines[i:j])
                i = j
                continue
            m = re.match(r'(\s*)([-*]|\d+\.) (.*)$', line)
            if m:
                depth = len(m.group(1))
                marker = m.group(2) if m.group(2)[0].isdigit() else '-'
                text = [m.group(3)]
                j = i + 1
                while j < len(lines) and lines[j].strip() and lines[j].startswith(' ' * (depth + 1)) \
                        and not re.match(r'\s*([-*]|\d+\.) ', lines[j]):
                    text.append(lines[j].strip())
                    j += 1
                if depth == 0 and not self.in_list:
                    self.blank()
                self.in_list = True
                indent = ' ' * depth
                self.emit(self.wrap(' '.join(text), indent + marker + ' ', indent + ' ' * (len(marker) + 1)))
                # A blank line between items of one list keeps them apart.
                i = j
                if i < len(lines) and not lines[i].strip():
                    nxt = i + 1
                    if nxt < len(lines) and re.match(r'\s*([-*]|\d+\.) ', lines[nxt]):
                        self.emit([''])
                continue
            j = i
            text = []
            while j < len(lines) and lines[j].strip() and not re.match(
                    r'(#{1,6} |```|\||\s*([-*]|\d+\.) |\s*<!--)', lines[j]):
                text.append(lines[j])
                j += 1
            self.blank()
            self.emit(self.wrap(' '.join(text), '', ''))
            self.blank()
            i = j


def build(manifest, readme, version, top_dir):
    parts = []
    title = None
    sections = sections_of(readme)
    for n, raw in enumerate(manifest.split('\n'), 1):
        line = raw.replace('@VERSION@', version).strip()
        if not line or line.startswith('#'):
            continue
        word, _, rest = line.partition(' ')
        if word == 'title':
            title = rest
        elif word == 'section':
            name, _, heading = rest.partition(' ')
            if name not in sections:
                raise Fault('README.md has no section %r' % name)
            text = sections[name]
            if heading == '+':
                if not parts or parts[-1][0] != 'md':
                    raise Fault('section %r continues no section before it' % name)
                parts[-1] = ('md', parts[-1][1] + '\n' + text)
                continue
            if heading:
                text = '# %s\n\n%s' % (heading, text)
            elif not headings(text):
                raise Fault('section %r has no heading: name one in the manifest' % name)
            parts.append(('md', text))
        elif word == 'file':
            path, _, heading = rest.partition(' ')
            with open(os.path.join(top_dir, path), encoding='utf-8') as f:
                parts.append(('file', (heading, f.read())))
        else:
            raise Fault('manifest line %d: %r' % (n, raw))
    anchors = {}
    for kind, text in parts:
        for h in headings(text) if kind == 'md' else [text[0]]:
            anchors[slug(h)] = re.sub(r'[`*]', '', h)
    r = Renderer(anchors)
    if title:
        r.emit([title, '=' * len(title), '', 'Contents:', ''])
        for kind, text in parts:
            first = headings(text)[0] if kind == 'md' else text[0]
            r.emit(['  ' + re.sub(r'[`*]', '', first)])
    for kind, text in parts:
        if kind == 'md':
            level = len(re.search(r'^(#{1,6}) ', text, re.M).group(1))
            r.render(text, level - 1)
        else:
            r.heading(1, text[0])
            r.emit(text[1].rstrip('\n').split('\n'))
    lines = r.out
    while lines and lines[-1] == '':
        lines.pop()
    while lines and lines[0] == '':
        lines.pop(0)
    text = '\n'.join(l.rstrip() for l in lines) + '\n'
    for k, v in PLAIN.items():
        text = text.replace(k, v)
    for n, l in enumerate(text.split('\n'), 1):
        if len(l) > WIDTH:
            raise Fault('line %d is wider than %d columns: %s' % (n, WIDTH, l))
    try:
        data = text.encode('cp437')
    except UnicodeEncodeError as e:
        raise Fault('a character code page 437 lacks: %r' % text[e.start:e.end])
    return data.replace(b'\n', b'\r\n')


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    with open(argv[1], encoding='utf-8') as f:
        manifest = f.read()
    with open(argv[2], encoding='utf-8') as f:
        readme = f.read()
    try:
        data = build(manifest, readme, argv[3], os.path.dirname(os.path.abspath(argv[2])))
    except Fault as e:
        sys.exit('README.TXT: %s' % e)
    with open(argv[4], 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main(sys.argv)
