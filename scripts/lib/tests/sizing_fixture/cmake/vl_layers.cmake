set(VL_LAYERS
  "vl_a")
