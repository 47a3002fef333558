# SPDX-License-Identifier: MIT
# bash completion for TarnwickCL                                   -*- shell-script -*-
#
# TarnwickCL [options] PORT [command [argument]]: options are single words with the value
# glued to the letter (-l38400), except --settings FILE and --settings-include LIST, whose value
# is the next word or follows an "=" (--settings=FILE); PORT is COMn or a device path, the
# argument of connect is a slave name from MultiPair.ini. --verify, --settings and
# --settings-include go with program alone. Nothing stands after the command but connect's name.
# TarnwickCL --help | --version | --ports [--json] stand alone.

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
            # shellcheck disable=SC2016 # the file holds the text "$HOME", matched as written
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

# COM ports worth offering (serial/completion/com_ports.bash, joined in at build time).
#include com_ports.bash

# The settings files worth offering for the text typed: the *.json files and the folders, or
# every file when no *.json file matches.
_TarnwickCL_settings_files()
{
    local typed=$1 json
    json=$(compgen -f -X '!*.[jJ][sS][oO][nN]' -- "$typed")
    if [[ -n $json ]]; then
        printf '%s\n' "$json"
        compgen -d -- "$typed"
    else
        compgen -f -- "$typed"
    fi
}

# The words of the command line (serial/completion/command_line_words.bash, joined in at build
# time).
#include command_line_words.bash

_TarnwickCL()
{
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        _tarnwick_join_words
    fi
    COMPREPLY=()

    # Where the word being completed stands: among the options, the port, the command or the
    # argument, or as the value of --settings or --settings-include; after --ports, among its
    # own options. Options end at the first word that does not begin with "-" and is no such
    # value. given: the long options already on the line; program: one that goes with program
    # alone is among them.
    local i word position=port command='' given=' ' program=''
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        case $position in
            port)
                case $word in
                    --help | --version) ((i == 1)) && position=end ;;
                    --ports) ((i == 1)) && position=ports ;;
                esac
                [[ $position == port ]] || continue
                case $word in
                    --settings) position=settings-file ;;
                    --settings-include) position=settings-include ;;
                    -*) ;;
                    *) position='command' ;;
                esac
                case $word in
                    --settings* | --verify) program=yes ;;
                esac
                [[ $word == --* ]] && given+="${word%%=*} "
                ;;
            settings-file | settings-include) position=port ;;
            ports)
                if [[ $word == --json ]]; then given+='--json '; else position=end; fi
                ;;
            command)
                command=${word,,}
                position=argument
                ;;
            *) position=end ;;
        esac
    done

    case $position in
        port)
            local value=${cur:2} option options=
            value=${value,,}
            case $cur in
                --settings=*)
                    compopt -o filenames 2>/dev/null
                    local files
                    mapfile -t files < <(_TarnwickCL_settings_files "${cur#--settings=}")
                    COMPREPLY=("${files[@]/#/--settings=}")
                    _tarnwick_trim_wordbreaks "$cur"
                    ;;
                --settings-include=*)
                    mapfile -t COMPREPLY < <(compgen -P --settings-include= \
                        -W 'name remote name,remote' -- "${cur#--settings-include=}")
                    _tarnwick_trim_wordbreaks "$cur"
                    ;;
                --*)
                    for option in --json --forget --settings --settings-include --verify; do
                        [[ $given == *" $option "* ]] || options+=" $option"
                    done
                    ((cword == 1)) && options+=' --help --version --ports'
                    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
                    ;;
                -l*)
                    mapfile -t COMPREPLY < <(compgen -P -l \
                        -W '19200 9600 38400 57600 115200 4800 1200 2400 230400' -- "${cur#-l}")
                    ;;
                -m*) mapfile -t COMPREPLY < <(compgen -P -m -W 'none odd even' -- "$value") ;;
                -k*) mapfile -t COMPREPLY < <(compgen -P -k -W 'one two' -- "$value") ;;
                -c*) mapfile -t COMPREPLY < <(compgen -P -c -W 'disabled enabled' -- "$value") ;;
                -x*) mapfile -t COMPREPLY < <(compgen -P -x -W 'disabled enabled' -- "$value") ;;
                -o*) mapfile -t COMPREPLY < <(compgen -P -o -W 'enabled disabled' -- "$value") ;;
                -r*) mapfile -t COMPREPLY < <(compgen -P -r -W 'master slave' -- "$value") ;;
                -z*) mapfile -t COMPREPLY < <(compgen -P -z -W '0 5 10' -- "${cur#-z}") ;;
                -n* | -p* | -d*) ;;
                -*)
                    # The letter alone: its value follows without a blank.
                    compopt -o nospace 2>/dev/null
                    mapfile -t COMPREPLY < <(compgen -W '-l -m -k -c -x -o -r -n -p -d -z' -- "$cur")
                    ((cword == 1)) && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY \
                        < <(compgen -W '--help --version --ports' -- "$cur")
                    ;;
                /*)
                    compopt -o filenames 2>/dev/null
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                    ;;
                *)
                    mapfile -t COMPREPLY < <(compgen -W "$(_seralto_com_ports | sort -u)" -- "${cur^^}")
                    ;;
            esac
            ;;
        settings-file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(_TarnwickCL_settings_files "$cur")
            ;;
        settings-include)
            mapfile -t COMPREPLY < <(compgen -W 'name remote name,remote' -- "$cur")
            ;;
        ports)
            [[ $given == *' --json '* ]] || mapfile -t COMPREPLY < <(compgen -W '--json' -- "$cur")
            ;;
        command)
            if [[ -n $program ]]; then
                mapfile -t COMPREPLY < <(compgen -W 'program' -- "${cur,,}")
            else
                mapfile -t COMPREPLY < <(compgen \
                    -W 'status program reset pair multipair connect disconnect' -- "${cur,,}")
            fi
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
