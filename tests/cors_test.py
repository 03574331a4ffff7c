"""A page of another origin (a second loopback port) calls the API in
headless Chromium: plain GETs, a preflighted one (If-None-Match), a page
with its Link, a refused parameter and a redirect all reach the page.
Usage: cors_test.py API_BASE PAGE_BASE SHOTS_DIR"""
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

api, page, shots = sys.argv[1:4]
opts = webdriver.ChromeOptions()
opts.binary_location = "/usr/bin/chromium"
profile = tempfile.mkdtemp()
for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, "--window-size=900,300"):
    opts.add_argument(flag)
drv = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
try:
    drv.get(page + "/page.html?api=" + api)
    WebDriverWait(drv, 60).until(lambda d: d.title == "done")
    got = drv.find_element(By.ID, "out").text.splitlines()
    drv.save_screenshot(shots + "/cors.png")
finally:
    drv.quit()
want = [
    "system 200 2Abcqc3BOx42 etag seen",
    "again 304",
    "near 200 2 systems, link seen",
    "misspelt 400 did you mean 'radius'",
    "lenient 200 2Abcqc3Bmx42 redirected true",
]
for line in got:
    print(("ok   " if line in want else "FAIL ") + line)
missing = [w for w in want if w not in got]
for w in missing:
    print("FAIL missing: " + w)
sys.exit(1 if missing or len(got) != len(want) else 0)
