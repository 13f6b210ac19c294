# bash completion for leafmark: its options, then file names (a pattern
# file after -regexp).

_leafmark() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '-regexp -zhdb' -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -o bashdefault -F _leafmark leafmark
