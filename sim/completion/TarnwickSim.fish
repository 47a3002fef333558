# SPDX-License-Identifier: MIT
# fish completion for TarnwickSim; it offers what the bash completion (TarnwickSim.bash) offers.
#
# TarnwickSim [-v] [--adapter KEY=VALUE,...]... COMn [-- COMMAND [ARGS...]]
# TarnwickSim plug N [COMn] | unplug [COMn] | list [COMn] | --help | --version
# The pairs of --adapter are completed after the last comma; after -- the command is completed
# as a command line of its own.

# The adapter keys, and the values of those that take a fixed set.
function __TarnwickSim_values
    switch $argv[1]
        case firmware
            printf '%s\n' SPP_02 SPP_03 'SPP_03[New]' v4.12 v4.22
        case baud
            printf '%s\n' 1200 2400 4800 9600 19200 38400 57600 115200 230400
        case parity
            printf '%s\n' none odd even
        case stopbits
            printf '%s\n' one two
        case role
            printf '%s\n' master slave
        case autoconnect escape flowcontrol
            printf '%s\n' enabled disabled
        case discovery
            printf '%s\n' discoverable non-discoverable
        case echo resultcodes
            printf '%s\n' on off
    end
end

# The pairs of one --adapter word: a key with its "=", or a value of the key being written,
# each after the pairs written before it.
function __TarnwickSim_pairs
    set -l word $argv[1]
    set -l done (string match -r -- '^.*,' $word)
    set -l pair (string replace -r -- '^.*,' '' $word)
    if string match -q -- '*=*' $pair
        set -l key (string replace -r -- '=.*' '' $pair)
        for value in (__TarnwickSim_values (string lower -- $key))
            echo "$done$key=$value"
        end
    else
        for key in firmware baud parity stopbits role address name pin remote autoconnect \
                discovery escape flowcontrol echo resultcodes disconnectdelay keepold
            echo "$done$key="
        end
    end
end

# COM ports worth offering (serial/completion/com_ports.fish, joined in at build time).
#include com_ports.fish

function __TarnwickSim_complete
    set -l words (commandline -opc)
    set -l cur (commandline -ct)
    # Walk the words before the one being completed: a control command, the options, the port
    # and the command line after "--".
    set -l state start
    set -l i 1
    for word in $words[2..-1]
        set i (math $i + 1)
        switch $state
            case start options
                switch $word
                    case plug
                        test $state = start; and set state plug
                    case unplug list
                        test $state = start; and set state control-port
                    case --help -h --version
                        set state done
                    case --adapter
                        set state pairs
                    case '-*'
                        set state options
                    case '*'
                        set state served
                end
            case pairs
                set state options
            case plug
                set state control-port
            case control-port
                set state done
            case served
                if test "$word" = --
                    set state command
                    break
                end
                set state done
        end
    end

    switch $state
        case start options
            switch $cur
                case '--adapter=*'
                    __TarnwickSim_pairs (string replace -- --adapter= '' $cur) | string replace -r -- '^' --adapter=
                case '-*'
                    printf '%s\n' --adapter -v --verbose
                    test $state = start; and printf '%s\n' --help -h --version
                case '*'
                    __seralto_com_ports | sort -u
                    test $state = start; and printf '%s\n' plug unplug list
            end
        case pairs
            __TarnwickSim_pairs $cur
        case plug
            printf '%s\n' 1 2 3 4
        case control-port
            __seralto_com_ports | sort -u
        case served
            printf '%s\n' --
        case command
            # Complete the command after "--" the way fish completes any command line.
            __fish_complete_subcommand --commandline $words[(math $i + 1)..-1] $cur
    end
end

complete -c TarnwickSim -f -a '(__TarnwickSim_complete)'
