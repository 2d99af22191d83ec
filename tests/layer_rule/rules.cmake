set(zelkov_layer_folders low high)
set(zelkov_layer_low low)
set(zelkov_layer_high high low)
