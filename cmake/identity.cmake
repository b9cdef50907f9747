# The product's identity, written here once: the code reads it from the generated header
# identity/identity.h (source/identity/identity.h.in), and the version resource, the module
# definition, the bundle and the packages from these variables. Hosts store the class IDs in
# their projects and the window class and internal name identify the module: never change them.
set(ASCENTRA_COMPANY "Velkor Audio")
set(ASCENTRA_PRODUCT "Velkor Ascentra")
set(ASCENTRA_PRODUCT_NAME "${ASCENTRA_PRODUCT} ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(ASCENTRA_VERSION "${PROJECT_VERSION}")
set(ASCENTRA_VENDOR_URL "https://www.velkor-audio.example")
set(ASCENTRA_VENDOR_EMAIL "support@velkor-audio.example")
# Names without spaces: packages, the module's internal name, the editor's window class.
set(ASCENTRA_PACKAGE_NAME "${PROJECT_NAME}")
set(ASCENTRA_INTERNAL_NAME "${PROJECT_NAME}_${PROJECT_VERSION_MAJOR}_${PROJECT_VERSION_MINOR}.vst3")
set(ASCENTRA_WINDOW_CLASS "${PROJECT_NAME}EditorV${PROJECT_VERSION_MAJOR}_${PROJECT_VERSION_MINOR}")
set(ASCENTRA_BUNDLE_NAME "${ASCENTRA_PRODUCT_NAME}.vst3")
# The preset files' extension, without the dot.
set(ASCENTRA_PRESET_EXTENSION "ascpreset")
# The two class IDs, four 32-bit words each.
set(ASCENTRA_PROCESSOR_UID C8112129 4050447F A26EFEF1 13F5C01E)
set(ASCENTRA_CONTROLLER_UID 97324DB4 9FBE494F AD1DD277 3E8EB6D9)

# The processor's class ID as 32 hex digits, as the host snapshot file names spell it.
string(JOIN "" ASCENTRA_PROCESSOR_CID ${ASCENTRA_PROCESSOR_UID})
string(TOUPPER "${ASCENTRA_PROCESSOR_CID}" ASCENTRA_PROCESSOR_CID)
foreach(which PROCESSOR CONTROLLER)
  list(TRANSFORM ASCENTRA_${which}_UID PREPEND "0x" OUTPUT_VARIABLE words)
  string(JOIN ", " ASCENTRA_${which}_UID_WORDS ${words})
endforeach()
