# SPDX-License-Identifier: MIT
# bash completion for TarnwickSim                                  -*- shell-script -*-
#
# TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn [-- COMMAND [ARGS...]]
# TarnwickSim plug N [COMn] | unplug [COMn] | list [COMn] | --help | --version
# The pairs of --adapter are completed after the last comma; after -- the command is completed
# as a command line of its own.

# The adapter keys, and the values of those that take a fixed set.
_TarnwickSim_values()
{
    case $1 in
        firmware) echo 'SPP_02 SPP_03 SPP_03[New] v4.12 v4.22' ;;
        baud) echo '1200 2400 4800 9600 19200 38400 57600 115200 230400' ;;
        parity) echo 'none odd even' ;;
        stopbits) echo 'one two' ;;
        role) echo 'master slave' ;;
        autoconnect | escape | flowcontrol) echo 'enabled disabled' ;;
        discovery) echo 'discoverable non-discoverable' ;;
        echo | resultcodes) echo 'on off' ;;
    esac
}

# The pairs of one --adapter word: a key with its "=", or a value of the key being written.
_TarnwickSim_pairs()
{
    local cur=$1 before='' pair key
    if [[ $cur == *,* ]]; then
        before=${cur%,*},
        pair=${cur##*,}
    else
        pair=$cur
    fi
    compopt -o nospace 2>/dev/null
    if [[ $pair == *=* ]]; then
        key=${pair%%=*}
        mapfile -t COMPREPLY < <(compgen -P "$before$key=" \
            -W "$(_TarnwickSim_values "${key,,}")" -- "${pair#*=}")
    else
        mapfile -t COMPREPLY < <(compgen -P "$before" -S = -W 'firmware baud parity stopbits role
            address name pin remote autoconnect discovery escape flowcontrol echo resultcodes
            disconnectdelay keepold' -- "$pair")
    fi
}

# COM ports worth offering (serial/completion/com_ports.bash, joined in at build time).
#include com_ports.bash

# The words of the command line (serial/completion/command_line_words.bash, joined in at build
# time).
#include command_line_words.bash

_TarnwickSim()
{
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null; then
        _get_comp_words_by_ref -n =:, cur words cword
    else
        _tarnwick_join_words
    fi
    COMPREPLY=()

    # Walk the words before the one being completed: a control command, the options, the port
    # and the command line after "--".
    local i state=start
    for ((i = 1; i < cword; i++)); do
        case $state in
            start | options)
                case ${words[i]} in
                    plug) [[ $state == start ]] && state=plug ;;
                    unplug | list) [[ $state == start ]] && state=control-port ;;
                    --help | -h | --version) state=end ;;
                    --adapter) state=pairs ;;
                    -*) state=options ;;
                    *) state=served ;;
                esac
                ;;
            pairs) state=options ;;
            plug) state=control-port ;;
            control-port) state=end ;;
            served)
                if [[ ${words[i]} == -- ]]; then
                    state='command'
                    break
                fi
                state=end
                ;;
        esac
    done

    case $state in
        start | options)
            case $cur in
                --adapter=*) _TarnwickSim_pairs "${cur#--adapter=}"
                    local j
                    for j in "${!COMPREPLY[@]}"; do COMPREPLY[j]=--adapter=${COMPREPLY[j]}; done
                    ;;
                -*)
                    mapfile -t COMPREPLY < <(compgen -W '--adapter -v --verbose' -- "$cur")
                    [[ $state == start ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY \
                        < <(compgen -W '--help -h --version' -- "$cur")
                    ;;
                *)
                    mapfile -t COMPREPLY < <(compgen -W "$(_seralto_com_ports | sort -u)" -- "${cur^^}")
                    [[ $state == start ]] && mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY \
                        < <(compgen -W 'plug unplug list' -- "$cur")
                    ;;
            esac
            _tarnwick_trim_wordbreaks "$cur"
            ;;
        pairs)
            _TarnwickSim_pairs "$cur"
            _tarnwick_trim_wordbreaks "$cur"
            ;;
        plug) mapfile -t COMPREPLY < <(compgen -W '1 2 3 4' -- "$cur") ;;
        control-port)
            mapfile -t COMPREPLY < <(compgen -W "$(_seralto_com_ports | sort -u)" -- "${cur^^}")
            ;;
        served) mapfile -t COMPREPLY < <(compgen -W '--' -- "$cur") ;;
        command)
            # Complete the command after "--" the way bash completes any command line.
            local offset=$((i + 1))
            if declare -F _command_offset >/dev/null; then
                _command_offset $offset
            elif ((cword == offset)); then
                mapfile -t COMPREPLY < <(compgen -c -- "$cur")
            else
                # The command's own completion function, when one is set, or file names.
                local registered function
                registered=$(complete -p "${words[offset]}" 2>/dev/null)
                if [[ $registered == *' -F '* ]]; then
                    function=${registered#* -F }
                    function=${function%% *}
                    COMP_WORDS=("${words[@]:offset}")
                    COMP_CWORD=$((cword - offset))
                    "$function" "${words[offset]}" "$cur" "${words[cword - 1]}"
                else
                    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                fi
            fi
            ;;
    esac
} &&
    complete -F _TarnwickSim TarnwickSim

# ex: filetype=sh
