# cmake -P: makes the installation's C library from picolibc's, the compiler's support library
# and our own objects (start-up, formatter names). Debug information and unwind tables are left
# out (there is no unwinder); vfprintf and vfscanf become local to picolibc's default formatter
# objects so that the formatter the link selects provides them.
#   -DAR -DRANLIB -DOBJCOPY   the cross tools
#   -DLIBC -DLIBGCC           the archives to take in
#   -DOBJECTS                 our objects, separated by |
#   -DOUTPUT -DWORK           the archive to write and a scratch folder
foreach(variable AR RANLIB OBJCOPY LIBC LIBGCC OBJECTS OUTPUT WORK)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "MergeArchive.cmake: ${variable} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed: ${errors}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/objects)
set(strip --strip-debug --remove-section=.eh_frame --remove-section=.rela.eh_frame)
run(${OBJCOPY} ${strip} --localize-symbol=vfprintf --localize-symbol=vfscanf ${LIBC} ${WORK}/picolibc.a)
run(${OBJCOPY} ${strip} ${LIBGCC} ${WORK}/libgcc.a)

# The librarian's script takes names without quoting, so everything is named relative to the
# scratch folder.
set(script "CREATE merged.a\nADDLIB picolibc.a\nADDLIB libgcc.a\n")
string(REPLACE "|" ";" objects "${OBJECTS}")
foreach(object ${objects})
    get_filename_component(name ${object} NAME)
    file(COPY_FILE ${object} ${WORK}/objects/${name})
    string(APPEND script "ADDMOD objects/${name}\n")
endforeach()
string(APPEND script "SAVE\nEND\n")
file(WRITE ${WORK}/merge.mri "${script}")
run(${AR} -M INPUT_FILE ${WORK}/merge.mri)
run(${RANLIB} ${WORK}/merged.a)
file(RENAME ${WORK}/merged.a ${OUTPUT})
file(REMOVE_RECURSE ${WORK})
