# bash completion for leafmark: its options (--help, -h and --version only
# as the first word, where they stand alone), then file names, spaces and
# all, as leafmark-db's completion gives them: its file helper is loaded
# from the folder this script is in.

# Installed, the scripts are named after their commands; in the source
# tree they end in .bash.
_leafmark_load_db_completion() {
  local folder=${BASH_SOURCE[0]%/*} name
  [[ $folder == "${BASH_SOURCE[0]}" ]] && folder=.
  for name in leafmark-db leafmark-db.bash; do
    if [[ -f $folder/$name ]]; then
      # shellcheck source=completion/leafmark-db.bash
      source "$folder/$name"
      return
    fi
  done
}
declare -F _leafmark_db_files >/dev/null || _leafmark_load_db_completion
unset -f _leafmark_load_db_completion

_leafmark() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == -* ]]; then
    local options='-regexp -zhdb'
    ((COMP_CWORD == 1)) && options+=' --help -h --version'
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  _leafmark_db_files -f
}

complete -o bashdefault -F _leafmark leafmark
