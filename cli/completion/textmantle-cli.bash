# bash completion for textmantle-cli
_textmantle_cli() {
  local cur prev commands
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  commands="encrypt decrypt selftest inspect save-clipboard load-clipboard clear-clipboard --help --version"
  if [ "$COMP_CWORD" -eq 1 ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
    return
  fi
  case $prev in
    --key-file)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    --code-page | --line-length)
      return
      ;;
  esac
  case ${COMP_WORDS[1]} in
    encrypt) mapfile -t COMPREPLY < <(compgen -W "--key-file --code-page --line-length --help" -- "$cur") ;;
    decrypt) mapfile -t COMPREPLY < <(compgen -W "--key-file --code-page --help" -- "$cur") ;;
    load-clipboard)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--foreground --help" -- "$cur")
      else
        mapfile -t COMPREPLY < <(compgen -f -X '!*.cl9' -- "$cur"; compgen -d -- "$cur")
      fi
      ;;
    inspect | save-clipboard)
      mapfile -t COMPREPLY < <(compgen -f -X '!*.cl9' -- "$cur"; compgen -d -- "$cur")
      ;;
  esac
} &&
  complete -F _textmantle_cli textmantle-cli
