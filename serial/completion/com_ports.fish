# SPDX-License-Identifier: MIT
# COM ports worth offering: the comN links that are set, and COM1 to COM4. Joined into the fish
# completion of every program that takes a port (cmake/Completions.cmake).
function __seralto_com_ports
    set -l config $XDG_CONFIG_HOME
    string match -q -- '/*' "$config"; or set config $HOME/.config
    printf '%s\n' COM1 COM2 COM3 COM4
    for link in $config/seralto/com[0-9]*
        echo COM(string replace -r -- '.*/com' '' $link)
    end
end
