// app/cli/cli_json.h - the JSON pieces of kesh-cli live with the catalogues,
// which store the same objects: catalogue/sys_json.h.
#pragma once
#include "catalogue/sys_json.h"
