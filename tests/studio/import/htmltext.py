#!/usr/bin/env python3
"""Prints the text a reader sees of the HTML on standard input (python's own html.parser):
the text of every element but script, style and the title, block ends as line ends."""
import sys
from html.parser import HTMLParser

BLOCKS = {'p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'br', 'div', 'none', 'li', 'tr', 'td', 'th'}


class Text(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.hidden = 0

    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'style', 'title'):
            self.hidden += 1
        elif tag in BLOCKS:
            self.out.append('\n')

    def handle_endtag(self, tag):
        if tag in ('script', 'style', 'title'):
            self.hidden = max(0, self.hidden - 1)
        elif tag in BLOCKS:
            self.out.append('\n')

    def handle_data(self, data):
        if not self.hidden:
            self.out.append(data)


parser = Text()
parser.feed(sys.stdin.buffer.read().decode('utf-8'))
parser.close()
sys.stdout.buffer.write(''.join(parser.out).encode('utf-8'))
