# SPDX-License-Identifier: MIT
# The words of a command line as the bash completions of every program take them. Joined into
# each bash completion (cmake/Completions.cmake).

# Bash splits a word at "=" and ":" (COMP_WORDBREAKS) and replaces only the part after the
# last of them: the offers lose what comes before it.
_tarnwick_trim_wordbreaks()
{
    local cur=$1 i
    for ((i = ${#cur} - 1; i >= 0; i--)); do
        if [[ $COMP_WORDBREAKS == *"${cur:i:1}"* ]]; then
            local head=${cur:0:i+1}
            COMPREPLY=("${COMPREPLY[@]#"$head"}")
            return
        fi
    done
}

# The words of the command line with each "=" joined back to its neighbours, as
# bash-completion's _get_comp_words_by_ref -n = gives them (for a shell without it).
_tarnwick_join_words()
{
    local k glue=0
    words=()
    cword=0
    for ((k = 0; k < ${#COMP_WORDS[@]}; k++)); do
        if ((k > 0)) && [[ ${COMP_WORDS[k]} == = ]]; then
            words[-1]+='='
            glue=1
        elif ((glue)); then
            words[-1]+=${COMP_WORDS[k]}
            glue=0
        else
            words+=("${COMP_WORDS[k]}")
        fi
        ((k == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    cur=${words[cword]-}
}
