#!/usr/bin/env bash
# scripts_locale.sh <source folder>: every locale that the scripts hand to Wine (LANG=, LC_ALL=) is one this
# host has, so that starting the program or a Windows test prints no setlocale warnings.
set -u
root=$1
. "$root/scripts/wine-env"
installed=$(locale -a | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
status=0
named=0
while read -r assignment; do
  value=${assignment#*=}
  # A value may name a variable of wine-env.
  if [[ $value == \$* ]]; then
    variable=${value#\$}
    variable=${variable#\{}
    variable=${variable%\}}
    value=${!variable-}
  fi
  named=$((named + 1))
  wanted=$(printf '%s' "$value" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
  if [ -z "$value" ] || ! grep -qxF "$wanted" <<<"$installed"; then
    echo "scripts_locale: $assignment asks for a locale this host lacks: ${value:-(empty)}" >&2
    status=1
  fi
done < <(grep -ohE '\b(LANG|LC_ALL)=[^[:space:]]+' "$root"/scripts/*)
if [ "$named" -eq 0 ]; then
  echo "scripts_locale: the scripts name no locale for Wine" >&2
  status=1
fi
# The shell itself takes the locale without a word, as it does when it runs the wine function.
warned=$(bash -c '. "$1/scripts/wine-env"; quiet() { :; }; LANG=$VESTRADA_WINE_LOCALE LC_ALL=$VESTRADA_WINE_LOCALE quiet' \
  _ "$root" 2>&1)
if [ -n "$warned" ]; then
  echo "scripts_locale: $warned" >&2
  status=1
fi
exit $status
