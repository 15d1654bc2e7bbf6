# Run by cpack once the package's files are staged, before it packs them: every folder 0755.
file(GLOB_RECURSE zv_dossiers LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(zv_dossier IN ITEMS "${CPACK_TEMPORARY_DIRECTORY}" LISTS zv_dossiers)
    if(IS_DIRECTORY "${zv_dossier}" AND NOT IS_SYMLINK "${zv_dossier}")
        file(CHMOD "${zv_dossier}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
             GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
