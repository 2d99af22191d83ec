# The layer rule: a folder of src/ may include the headers of its own folder
# and of the folders its library links, directly or through others, and no
# other. The rule is read from the link graph, so the libraries stay the one
# place that says what sees what.

# The zelkov_* libraries `target` links, directly or through others.
function(zelkov_linked_libraries target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link ${links})
      if(link MATCHES "^zelkov_" AND TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes the folders each folder of `src_dir` may include to `rules_file` and
# adds the test that checks every include of src/ against them. A folder
# src/X belongs to the library zelkov_X.
function(zelkov_add_layer_rule_test src_dir rules_file)
  file(GLOB entries RELATIVE ${src_dir} ${src_dir}/*)
  set(folders)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${src_dir}/${entry} AND TARGET zelkov_${entry})
      list(APPEND folders ${entry})
    endif()
  endforeach()
  list(JOIN folders " " names)
  set(text "set(zelkov_layer_folders ${names})\n")
  foreach(folder ${folders})
    zelkov_linked_libraries(zelkov_${folder} libraries)
    set(allowed ${folder})
    foreach(library ${libraries})
      string(REGEX REPLACE "^zelkov_" "" linked ${library})
      if(linked IN_LIST folders)
        list(APPEND allowed ${linked})
      endif()
    endforeach()
    list(JOIN allowed " " names)
    string(APPEND text "set(zelkov_layer_${folder} ${names})\n")
  endforeach()
  file(WRITE ${rules_file} ${text})
  add_test(NAME LayerRule.NoFolderIncludesAFolderAboveIt
           COMMAND ${CMAKE_COMMAND} -DRULES=${rules_file} -DSOURCES=${src_dir}
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
endfunction()
