# bash completion for vrc-cli
_vrc_cli()
{
    local cur prev words cword
    _init_completion || return

    local global="--device --results-server --simulate --sim-type --sim-image --help --version"
    local commands="list info status keys program backup restore firmware results"
    local keys="0 1 2 3 4 5 6 7 8 9 comma start stop shift range1 range2 range3"

    case $prev in
        --device)
            COMPREPLY=($(compgen -W "$(vrc-cli list 2>/dev/null | cut -f1)" -- "$cur"))
            return ;;
        --sim-type)
            COMPREPLY=($(compgen -W "1 4 7 8 9 10 11" -- "$cur"))
            return ;;
        --sim-image)
            _filedir vrcimg
            return ;;
        --results-server)
            # A connection string or service is the user's to type.
            return ;;
    esac

    # The command is the first word that is neither an option nor its value.
    local i command="" after=()
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --device|--results-server|--sim-type|--sim-image) ((i++)) ;;
            -*) ;;
            *) if [[ -z $command ]]; then command=${words[i]}; else after+=("${words[i]}"); fi ;;
        esac
    done

    case $command in
        "")
            COMPREPLY=($(compgen -W "$global $commands" -- "$cur")) ;;
        info|status)
            COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
        keys)
            COMPREPLY=($(compgen -W "$keys" -- "$cur")) ;;
        program)
            case ${#after[@]} in
                0) [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--help" -- "$cur")) ||
                    COMPREPLY=($(compgen -W "read write erase" -- "$cur")) ;;
                1) COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 9 10" -- "$cur")) ;;
                *) _filedir qx ;;
            esac ;;
        backup)
            _filedir vrcimg ;;
        restore)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--password-stdin --force --help" -- "$cur"))
            else
                _filedir vrcimg
            fi ;;
        firmware)
            _filedir vfw ;;
        results)
            case ${after[0]} in
                "") [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--help" -- "$cur")) ||
                    COMPREPLY=($(compgen -W "list show report export push" -- "$cur")) ;;
                list)
                    # A serial number or a date is the user's to type.
                    [[ $prev == --uut || $prev == --since ]] && return
                    COMPREPLY=($(compgen -W "--uut --since --json --help" -- "$cur")) ;;
                show) COMPREPLY=($(compgen -W "--json --help" -- "$cur")) ;;
                report)
                    [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--help" -- "$cur")) || _filedir pdf ;;
                export)
                    [[ $cur == -* ]] && COMPREPLY=($(compgen -W "--help" -- "$cur")) || _filedir csv ;;
                push) COMPREPLY=($(compgen -W "--help" -- "$cur")) ;;
            esac ;;
    esac
} && complete -F _vrc_cli vrc-cli
