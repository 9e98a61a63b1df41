# Reads the callgrind output of a program's main thread (argument) and prints two numbers: the
# thread's total instructions, and the driver's share of them (bench/support/callgrind_costs.py
# says what the share holds). llvmpipe's rasteriser (pixel work) runs on its own threads, or not
# at all under LP_NO_RAST, so it is not in the main thread's figures.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from callgrind_costs import costs  # noqa: E402

_, total, driver, _ = costs(sys.argv[1])
print(total, driver)
