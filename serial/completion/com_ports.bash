# SPDX-License-Identifier: MIT
# COM ports worth offering: the comN links that are set, and COM1 to COM4. Joined into the bash
# completion of every program that takes a port (cmake/Completions.cmake).
_seralto_com_ports()
{
    local config=${XDG_CONFIG_HOME-} link
    [[ $config == /* ]] || config=${HOME-}/.config
    printf '%s\n' COM1 COM2 COM3 COM4
    for link in "$config"/seralto/com[0-9]*; do
        [[ -L $link || -e $link ]] && printf 'COM%s\n' "${link##*/com}"
    done
}
