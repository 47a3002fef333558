# SPDX-License-Identifier: MIT
# bash completion for TarnwickCL                                   -*- shell-script -*-
#
# TarnwickCL [options] PORT [command [argument]]: options are single words with the value
# glued to the letter (-l38400), except --settings FILE and --settings-include LIST, whose value
# is the next word; PORT is COMn or a device path, the argument of connect is a slave name from
# MultiPair.ini.

# The documents folder that holds MultiPair.ini, found the way TarnwickCL finds it.
_TarnwickCL_documents()
{
    if [[ ${XDG_DOCUMENTS_DIR-} == /* ]]; then
        printf '%s\n' "$XDG_DOCUMENTS_DIR"
        return
    fi
    local config=${XDG_CONFIG_HOME-} line value found=
    [[ $config == /* ]] || config=${HOME-}/.config
    if [[ -r $config/user-dirs.dirs ]]; then
        while IFS= read -r line || [[ -n $line ]]; do
            line=${line%$'\r'}
            [[ $line =~ ^[[:space:]]*XDG_DOCUMENTS_DIR[[:space:]]*=[[:space:]]*\"([^\"]*)\" ]] ||
                continue
            value=${BASH_REMATCH[1]}
            case $value in
                '$HOME' | '${HOME}') value=${HOME-} ;;
                '$HOME/'*) value=${HOME-}/${value#'$HOME/'} ;;
                '${HOME}/'*) value=${HOME-}/${value#'${HOME}/'} ;;
            esac
            [[ $value == /* ]] && found=$value
        done <"$config/user-dirs.dirs"
    fi
    if [[ -n $found ]]; then
        printf '%s\n' "$found"
    elif [[ ${HOME-} == /* ]]; then
        printf '%s\n' "${HOME%/}/Documents"
    fi
}

# The slave names of MultiPair.ini: the first of every five lines.
_TarnwickCL_slave_names()
{
    local folder file line n=0
    folder=$(_TarnwickCL_documents)
    file=$folder/MultiPair.ini
    [[ -n $folder && -r $file ]] || return
    while IFS= read -r line || [[ -n $line ]]; do
        ((n++ % 5 == 0)) && printf '%s\n' "${line%$'\r'}"
    done <"$file"
}

# COM ports worth offering: the comN links that are set, and COM1 to COM4.
_TarnwickCL_com_ports()
{
    local config=${XDG_CONFIG_HOME-} link
    [[ $config == /* ]] || config=${HOME-}/.config
    printf '%s\n' COM1 COM2 COM3 COM4
    for link in "$config"/seralto/com[0-9]*; do
        [[ -L $link || -e $link ]] && printf 'COM%s\n' "${link##*/com}"
    done
}

_TarnwickCL()
{
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi
    COMPREPLY=()

    # Where the word being completed stands: among the options, the port, the command or the
    # argument, or as the value of --settings or --settings-include. Options end at the first
    # word that does not begin with "-" and is no such value.
    local i position=port command=
    for ((i = 1; i < cword; i++)); do
        case $position in
            port)
                case ${words[i]} in
                    --settings) position=settings-file ;;
                    --settings-include) position=settings-include ;;
                    -*) ;;
                    *) position=command ;;
                esac
                ;;
            settings-file | settings-include) position=port ;;
            command)
                command=${words[i],,}
                position=argument
                ;;
            *) position=done ;;
        esac
    done

    case $position in
        port)
            local value=${cur:2}
            value=${value,,}
            case $cur in
                --*)
                    COMPREPLY=($(compgen -W '--json --forget --settings --settings-include
                        --verify' -- "$cur"))
                    ((cword == 1)) && COMPREPLY+=($(compgen -W '--help --version --ports' -- "$cur"))
                    ;;
                -l*) COMPREPLY=($(compgen -P -l -W '19200 9600 38400 57600 115200 4800 1200 2400 230400' -- "${cur#-l}")) ;;
                -m*) COMPREPLY=($(compgen -P -m -W 'none odd even' -- "$value")) ;;
                -k*) COMPREPLY=($(compgen -P -k -W 'one two' -- "$value")) ;;
                -c*) COMPREPLY=($(compgen -P -c -W 'disabled enabled' -- "$value")) ;;
                -x*) COMPREPLY=($(compgen -P -x -W 'disabled enabled' -- "$value")) ;;
                -o*) COMPREPLY=($(compgen -P -o -W 'enabled disabled' -- "$value")) ;;
                -r*) COMPREPLY=($(compgen -P -r -W 'master slave' -- "$value")) ;;
                -z*) COMPREPLY=($(compgen -P -z -W '0 5 10' -- "${cur#-z}")) ;;
                -n* | -p* | -d*) ;;
                -*)
                    # The letter alone: its value follows without a blank.
                    compopt -o nospace 2>/dev/null
                    COMPREPLY=($(compgen -W '-l -m -k -c -x -o -r -n -p -d -z' -- "$cur"))
                    ((cword == 1)) && COMPREPLY+=($(compgen -W '--help --version --ports' -- "$cur"))
                    ;;
                /*)
                    compopt -o filenames 2>/dev/null
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    ;;
                *)
                    COMPREPLY=($(compgen -W "$(_TarnwickCL_com_ports | sort -u)" -- "${cur^^}"))
                    ;;
            esac
            ;;
        settings-file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        settings-include)
            COMPREPLY=($(compgen -W 'name remote name,remote' -- "$cur"))
            ;;
        command)
            COMPREPLY=($(compgen -W 'status program reset pair multipair connect disconnect' -- "${cur,,}"))
            ;;
        argument)
            if [[ $command == connect ]]; then
                local name names
                mapfile -t names < <(_TarnwickCL_slave_names)
                for name in "${names[@]}"; do
                    [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
                done
            fi
            ;;
    esac
} &&
    complete -F _TarnwickCL TarnwickCL

# ex: filetype=sh
