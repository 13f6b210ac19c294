# bash completion for leafmark: its options (--help, -h and --version only
# as the first word, where they stand alone), then file names (a pattern
# file after -regexp).

_leafmark() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    local options='-regexp -zhdb'
    ((COMP_CWORD == 1)) && options+=' --help -h --version'
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -o bashdefault -F _leafmark leafmark
