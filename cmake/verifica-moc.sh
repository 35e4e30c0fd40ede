#!/bin/sh
# verifica-moc.sh DIR PATTERN: the targets built without automatic moc (they
# had nothing for it at configuration) still have nothing for it. When one of
# their files gained a Q_OBJECT, the configuration is marked to run again and
# this build stops, before a link that would fail without the moc code.
dir=$1
marcas=$2
achado=$(xargs -d '\n' grep -s -l -E "$marcas" < "$dir/vigiados.txt")
if [ -n "$achado" ]; then
  touch "$dir/reconfigurar.stamp"
  echo "verifica-moc: these files now need moc: $achado" >&2
  echo "verifica-moc: the configuration runs again on the next build; build once more." >&2
  exit 1
fi
exit 0
