#!/usr/bin/env python3
"""Writes a README's examples of one command to files, one example per file.

An example is an indented block line that starts with the given text, with its continuation
lines: up to the first line that does not end with a backslash. The files are
<work folder>/example-01.sh, example-02.sh, ... in the README's order; the count is printed.

    readme_examples.py <README.md> <start of the example's first line> <work folder>
"""
import sys


def examples(readme, start):
    found, current = [], None
    for line in open(readme, encoding='utf-8'):
        text = line.rstrip('\n')
        if current is None and text.startswith(start):
            current = []
        if current is not None:
            current.append(text.strip())
            if not text.endswith('\\'):
                found.append('\n'.join(current) + '\n')
                current = None
    return found


def main():
    readme, start, work = sys.argv[1:4]
    found = examples(readme, start)
    for i, example in enumerate(found):
        with open('%s/example-%02d.sh' % (work, i + 1), 'w', encoding='utf-8') as f:
            f.write(example)
    print('%d examples' % len(found))


if __name__ == '__main__':
    main()
