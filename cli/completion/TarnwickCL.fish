# SPDX-License-Identifier: MIT
# fish completion for TarnwickCL; it offers what the bash completion (TarnwickCL.bash) offers.
#
# TarnwickCL [options] PORT [command [argument]]: options are single words with the value
# glued to the letter (-l38400), except --settings FILE and --settings-include LIST, whose value
# is the next word or follows an "=" (--settings=FILE); PORT is COMn or a device path, the
# argument of connect is a slave name from MultiPair.ini. --verify, --settings and
# --settings-include go with program alone. Nothing stands after the command but connect's name.
# TarnwickCL --help | --version | --ports [--json] stand alone.

# The documents folder that holds MultiPair.ini, found the way TarnwickCL finds it.
function __TarnwickCL_documents
    if string match -q -- '/*' "$XDG_DOCUMENTS_DIR"
        echo $XDG_DOCUMENTS_DIR
        return
    end
    set -l config $XDG_CONFIG_HOME
    string match -q -- '/*' "$config"; or set config $HOME/.config
    set -l found
    if test -r $config/user-dirs.dirs
        while read -l line
            set -l value (string match -r -g -- '^\s*XDG_DOCUMENTS_DIR\s*=\s*"([^"]*)"' (string trim -r -c \r -- $line))
            or continue
            set value (string replace -r -- '^\$(HOME|\{HOME\})(?=/|$)' "$HOME" $value)
            string match -q -- '/*' "$value"; and set found $value
        end <$config/user-dirs.dirs
    end
    if test -n "$found"
        echo $found
    else if string match -q -- '/*' "$HOME"
        echo (string trim -r -c / -- $HOME)/Documents
    end
end

# The slave names of MultiPair.ini: the first of every five lines.
function __TarnwickCL_slave_names
    set -l folder (__TarnwickCL_documents)
    set -l file $folder/MultiPair.ini
    test -n "$folder" -a -r "$file"; or return
    set -l n 0
    while read -l line
        test (math $n % 5) -eq 0; and string trim -r -c \r -- $line
        set n (math $n + 1)
    end <$file
end

# COM ports worth offering (serial/completion/com_ports.fish, joined in at build time).
#include com_ports.fish

# The settings files worth offering for the text typed: the *.json files and the folders, or
# every file when no *.json file matches.
function __TarnwickCL_settings_files
    set -l all (__fish_complete_path $argv[1] | string replace -r -- '\t.*' '')
    set -l json (string match -r -i -- '\.json$' $all)
    if set -q json[1]
        for file in $all
            string match -q -r -i -- '(\.json|/)$' $file; and echo $file
        end
    else
        printf '%s\n' $all
    end
end

# The words of the option whose letter is given, each with its value.
function __TarnwickCL_option_values
    switch $argv[1]
        case l
            printf '-l%s\tbaud rate\n' 19200 9600 38400 57600 115200 4800 1200 2400 230400
        case m
            printf '-m%s\tparity\n' none odd even
        case k
            printf '-k%s\tstop bits\n' one two
        case c
            printf '-c%s\tflow control\n' disabled enabled
        case x
            printf '-x%s\tescape mode\n' disabled enabled
        case o
            printf '-o%s\tauto connection\n' enabled disabled
        case r
            printf '-r%s\trole\n' master slave
        case z
            printf '-z%s\tdebug level\n' 0 5 10
    end
end

function __TarnwickCL_complete
    set -l words (commandline -opc)
    set -l cur (commandline -ct)
    # Where the word being completed stands: among the options, the port, the command or the
    # argument, or as the value of --settings or --settings-include; after --ports, among its
    # own options. given: the long options already on the line; program: one that goes with
    # program alone is among them.
    set -l position port
    set -l command
    set -l given
    set -l program
    set -l i 1
    for word in $words[2..-1]
        set i (math $i + 1)
        switch $position
            case port
                if test $i -eq 2; and contains -- $word --help --version
                    set position done
                    continue
                else if test $i -eq 2; and test "$word" = --ports
                    set position ports
                    continue
                end
                switch $word
                    case --settings
                        set position settings-file
                    case --settings-include
                        set position settings-include
                    case '-*'
                    case '*'
                        set position command
                end
                string match -q -r -- '^(--settings|--verify)' $word; and set program yes
                string match -q -- '--*' $word; and set -a given (string replace -r -- '=.*' '' $word)
            case settings-file settings-include
                set position port
            case ports
                if test "$word" = --json
                    set -a given --json
                else
                    set position done
                end
            case command
                set command (string lower -- $word)
                set position argument
            case '*'
                set position done
        end
    end
    set -l first (test (count $words) -eq 1; and echo yes)

    switch $position
        case port
            switch $cur
                case '--settings=*'
                    __TarnwickCL_settings_files (string replace -- --settings= '' $cur) | string replace -r -- '^' --settings=
                case '--settings-include=*'
                    printf '--settings-include=%s\n' name remote name,remote
                case '--*'
                    for option in --json --forget --settings --settings-include --verify
                        contains -- $option $given; or echo $option
                    end
                    test -n "$first"; and printf '%s\n' --help --version --ports
                case '-[lmkcxorz]*'
                    __TarnwickCL_option_values (string sub -s 2 -l 1 -- $cur)
                case '-n*' '-p*' '-d*'
                case '-*'
                    # fish puts a blank after a word it completes, and an option's value follows
                    # its letter without one: the letters come with their values instead (the
                    # free texts of -n, -p and -d have none to offer).
                    for letter in l m k c x o r z
                        __TarnwickCL_option_values $letter
                    end
                    test -n "$first"; and printf '%s\n' --help --version --ports
                case '/*'
                    __fish_complete_path $cur
                case '*'
                    __seralto_com_ports | sort -u
            end
        case settings-file
            __TarnwickCL_settings_files $cur
        case settings-include
            printf '%s\n' name remote name,remote
        case ports
            contains -- --json $given; or echo --json
        case command
            if test -n "$program"
                echo program
            else
                printf '%s\n' status program reset pair multipair connect disconnect
            end
        case argument
            test "$command" = connect; and __TarnwickCL_slave_names
    end
end

complete -c TarnwickCL -f -a '(__TarnwickCL_complete)'
