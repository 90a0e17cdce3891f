# Bash completion for vcv: its subcommands, then each subcommand's options,
# both read from vcv's own --help, so that they never drift from the
# program; file names everywhere else.
_vcv() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        local comandi
        comandi=$(vcv --help 2>/dev/null | sed -n 's/^  \([a-z][a-z]*\)  .*/\1/p')
        mapfile -t COMPREPLY < <(compgen -W "$comandi --help --version" -- "$cur")
    elif [[ $cur == -* ]]; then
        local opzioni
        opzioni=$(vcv "${COMP_WORDS[1]}" --help 2>/dev/null |
            sed -n 's/^  \(-[a-z0-9-]*\)\(, \(--[a-z0-9-]*\)\)\{0,1\}.*/\1 \3/p')
        mapfile -t COMPREPLY < <(compgen -W "$opzioni" -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -o filenames -F _vcv vcv
