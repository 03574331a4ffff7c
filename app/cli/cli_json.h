// app/cli/cli_json.h - the JSON pieces of kesh-cli live with the catalogues,
// which store the same objects: region/sys_json.h.
#pragma once
#include "region/sys_json.h"
