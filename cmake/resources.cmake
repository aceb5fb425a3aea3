# Native resources: filled in with the dialog resources.
set(LINARR_NATIVE_RESOURCES "")
