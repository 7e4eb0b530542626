# Runs tolvenry-cli as a user would and checks its output, messages and exit statuses.
file(MAKE_DIRECTORY ${WORK})

function(expect_run)
  cmake_parse_arguments(E "" "STATUS;STDOUT;STDERR" "ARGS" ${ARGN})
  execute_process(COMMAND ${CLI} ${E_ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL E_STATUS)
    message(FATAL_ERROR "tolvenry-cli ${E_ARGS}: status ${rc}, expected ${E_STATUS}\n${err}")
  endif()
  if(E_STDOUT AND NOT out MATCHES "${E_STDOUT}")
    message(FATAL_ERROR "tolvenry-cli ${E_ARGS}: stdout does not match '${E_STDOUT}':\n${out}")
  endif()
  if(E_STDERR AND NOT err MATCHES "${E_STDERR}")
    message(FATAL_ERROR "tolvenry-cli ${E_ARGS}: stderr does not match '${E_STDERR}':\n${err}")
  endif()
endfunction()

expect_run(ARGS seed STATUS 0 STDOUT "\n  \"shop\": \"Quorrin\",\n.*\"splitName\": \"寒假班\"")
file(WRITE ${WORK}/bad.json "{\"persons\": [")
expect_run(ARGS normalize ${WORK}/bad.json STATUS 2 STDERR "^JSON 格式錯誤：")
file(WRITE ${WORK}/wrong.json "{\"persons\": [], \"dates\": []}")
expect_run(ARGS normalize ${WORK}/wrong.json STATUS 2 STDERR "^資料格式不符：需含 persons、dates、shifts、elig、demand 等欄位\n$")
file(WRITE ${WORK}/ok.json "{\"persons\": [\"A\"], \"dates\": [\"2/1\"], \"shifts\": {\"E\": {}}, \"elig\": {}, \"demand\": {}}")
expect_run(ARGS normalize ${WORK}/ok.json STATUS 0 STDOUT "\"elig\": {\n    \"E\": {\n      \"A\": \\[\\]")
expect_run(ARGS normalize ${WORK}/missing.json STATUS 2)

# The month switch and the holiday table.
expect_run(ARGS holidays 2027 2 STATUS 0 STDOUT "^2/5\n2/6\n2/7\n2/8\n2/9\n2/10\n2/27\n2/28\n$")
expect_run(ARGS switch ${WORK}/ok.json 117 2 STATUS 0 STDOUT "\"2/29\".*\"month\": \"117年2月\"")
expect_run(ARGS switch ${WORK}/ok.json 116 13 STATUS 2 STDERR "^用法：tolvenry-cli switch FILE 民國年\\(1–8088\\) 月\\(1–12\\)")
expect_run(ARGS switch ${WORK}/bad.json 116 2 STATUS 2 STDERR "^JSON 格式錯誤：")

# parse: messages with their calendars; suggest: a roster name.
file(WRITE ${WORK}/chat.txt "留言 2\n2Jason\n休：1/1、1/2、\n1/8\n1/10(含)前:\n一）O早 X晚\n4天前的 21:48\n楊子萱\n更正\n休：2、3\n")
expect_run(ARGS parse ${WORK}/chat.txt --month 2 --year 2027 --cutoff 2/14 STATUS 0
           STDOUT "\"idx\": 0,\n    \"name\": \"Jason\",\n    \"corrected\": false,\n    \"rest\": \\[\n      {\n        \"m\": 1,\n        \"d\": 1\n")
# Monday 1/4 is before the cutoff; in February every day is after it, where no row was written.
expect_run(ARGS parse ${WORK}/chat.txt --month 2 STATUS 0
           STDOUT "\"rows\": 1,\n    \"score\": 11,\n    \"perDate\": {\n      \"1\": {\n        \"type\": \"x\",")
expect_run(ARGS parse ${WORK}/chat.txt --month 1 STATUS 0
           STDOUT "\"4\": {\n        \"type\": \"ok\",\n        \"shifts\": \\[\n          \"E\",\n          \"M\"\n        \\],\n        \"black\": false,\n        \"note\": \"\"")
expect_run(ARGS parse ${WORK}/chat.txt STATUS 0 STDOUT "\"name\": \"楊子萱\",\n    \"corrected\": true,.*\"28\": {\n        \"type\": \"x\"")
expect_run(ARGS parse ${WORK}/chat.txt --cutoff 1-10 STATUS 2 STDERR "分界日必須寫成 月/日")
expect_run(ARGS parse ${WORK}/chat.txt --month 13 STATUS 2 STDERR "月份必須是 1 到 12")
expect_run(ARGS parse ${WORK}/missing.txt STATUS 2 STDERR "無法讀取檔案")
expect_run(ARGS suggest 2Jason Jay Jason Jasmine STATUS 0 STDOUT "^Jason\n$")
expect_run(ARGS suggest 李佳 李佳穎 Jason STATUS 0 STDOUT "^李佳穎\n$")
expect_run(ARGS suggest Zed Jason STATUS 0 STDOUT "^\n$")

# solve: the seed month by default, a readable grid, one JSON object, CSV (the exported file;
# CMake reads CR LF as LF); bad files exit 2.
expect_run(ARGS solve --seeds 1 --iters 500 STATUS 0 STDOUT "^日期 +星期 +Oskel +Miravel.*\n1/1 +五 .*成本 [0-9.]+　硬性違規 [0-9]+　未排班次 [0-9]+.*時數：Oskel [0-9]+\\.[0-9]h、Miravel")
expect_run(ARGS solve --seeds 1 --iters 500 --format json STATUS 0
           STDOUT "^{\"model\":{\"P\":\\[\"Oskel\".*\"slots\":\\[{\"d\":0,\"sh\":\"E\".*\"minPossibleUnfilled\":6.*},\"assign\":\\[.*\"eval\":{\"cost\":.*\"totals\":.*\"customViolations\":\\[.*\"grid\":\\[\\[.*\"warnDates\":{.*\"ms\":[0-9]+")
expect_run(ARGS solve --seeds 1 --iters 500 --format csv STATUS 0
           STDOUT "Quorrin 116年1月 班表（平衡版）\n日期,星期,Oskel,Miravel,Tunray,Vessa,Quelby,Nirrow\n1/1,五,.*\n\n姓名,總時數,連早,連晚,支援早,支援晚,早,晚,支援六,寒早,寒晚,寒支援")
file(WRITE ${WORK}/settings.json "{\"rules\": {\"balance\": false, \"custom\": []}}")
expect_run(ARGS solve --rules ${WORK}/settings.json --seeds 1 --iters 200 --format json STATUS 0 STDOUT "\"spread\":0,")
expect_run(ARGS solve --data ${WORK}/bad.json STATUS 2 STDERR "^JSON 格式錯誤：")
expect_run(ARGS solve --data ${WORK}/wrong.json STATUS 2 STDERR "^資料格式不符")
expect_run(ARGS solve --rules ${WORK}/bad.json STATUS 2 STDERR "^JSON 格式錯誤：")
file(WRITE ${WORK}/list.json "[1, 2]")
expect_run(ARGS solve --rules ${WORK}/list.json STATUS 2 STDERR "^規則設定格式不符")
expect_run(ARGS solve --rules ${WORK}/missing.json STATUS 2 STDERR "^無法讀取檔案")
# The rota for the staff: LINE texts by day and by person, calendar files (CMake reads CR LF as LF).
expect_run(ARGS solve --seeds 1 --iters 500 --format line-day STATUS 0
           STDOUT "^Quorrin 116年1月 班表\n1/1（五）【國定假日】連早 .*\n1/4（一）早 .*\n1/31（日）[^\n]+\n")
expect_run(ARGS solve --seeds 1 --iters 500 --format line-person STATUS 0
           STDOUT "^Quorrin 116年1月 班表\nOskel：1/[0-9]+ .*，共 [0-9]+\\.[0-9] 小時\nMiravel：")
expect_run(ARGS solve --seeds 1 --iters 500 --format ics --person Vessa STATUS 0
           STDOUT "^BEGIN:VCALENDAR\nVERSION:2.0\n.*X-WR-CALNAME:Quorrin 116年1月 班表 Vessa\n.*BEGIN:VEVENT\nUID:2027010[0-9]-[0-9a-f]+@tolvenry\n.*END:VCALENDAR\n$")
expect_run(ARGS solve --seeds 1 --iters 500 --format ics --person Nobody STATUS 2 STDERR "^班表裡沒有這位人員：Nobody\n$")
expect_run(ARGS solve --format line-day --person Vessa STATUS 2 STDERR "^用法：")
expect_run(ARGS solve --format ics --out ${WORK}/missing-folder STATUS 2 STDERR "^無法寫入檔案：")
expect_run(ARGS solve --seeds zero STATUS 2 STDERR "^--seeds 需為正整數")
expect_run(ARGS solve --threads 0 STATUS 2 STDERR "^--threads 需為正整數")

# evaluate: the figures of a given rota, as a solve result (its assignment) or cell by cell.
execute_process(COMMAND ${CLI} solve --seeds 1 --iters 500 --format json OUTPUT_FILE ${WORK}/solved.json RESULT_VARIABLE rc)
expect_run(ARGS evaluate --assign ${WORK}/solved.json --format json STATUS 0
           STDOUT "\"cost\":.*\"unfilled\":[0-9]+.*\"labels\":\\[\\[.*\"unfilledWhy\":\\[{\"d\":")
file(WRITE ${WORK}/cells.json "[{\"person\": \"Oskel\", \"date\": \"1/5\", \"shift\": \"L\"}, {\"person\": \"Zed\", \"date\": \"1/5\", \"shift\": \"E\"}]")
expect_run(ARGS evaluate --assign ${WORK}/cells.json STATUS 0
           STDOUT "\n1/5 +二 +晚 .*未排班次 98\n時數：Oskel 6\\.0h、Miravel 0\\.0h"
           STDERR "^排班有 1 筆無法使用，已略過：沒有這位人員「Zed」\n$")
expect_run(ARGS evaluate --assign ${WORK}/settings.json STATUS 2 STDERR "^排班結果需為陣列")
expect_run(ARGS evaluate --assign ${WORK}/bad.json STATUS 2 STDERR "^JSON 格式錯誤：")
expect_run(ARGS evaluate STATUS 2 STDERR "用法：tolvenry-cli evaluate --assign FILE")
expect_run(ARGS solve --seeds 1 --iters 500 --format json STATUS 0 STDOUT "\"unfilledWhy\":\\[{\"d\":1,\"date\":\"1/2\",\"code\":\"E\"")

# check: the labour-law check of a given rota (the `assign` of solve's JSON) or of the generated one.
file(WRITE ${WORK}/week.json "{\"persons\": [\"A\"], \"dates\": [\"2/1\",\"2/2\",\"2/3\",\"2/4\",\"2/5\",\"2/6\",\"2/7\",\"2/8\"],
  \"wd\": [\"一\",\"二\",\"三\",\"四\",\"五\",\"六\",\"日\",\"一\"],
  \"shifts\": {\"E\": {\"label\": \"早\", \"time\": \"08:00-22:00\", \"hours\": 12.5}},
  \"elig\": {\"E\": {\"A\": [0,1,2,3,4,5,6,7]}}, \"demand\": {\"0\":[\"E\"],\"1\":[\"E\"],\"2\":[\"E\"],\"3\":[\"E\"],\"4\":[\"E\"],\"5\":[\"E\"],\"6\":[\"E\"],\"7\":[\"E\"]}}")
file(WRITE ${WORK}/week-assign.json "{\"assign\": [0,0,0,0,0,0,0,0]}")
expect_run(ARGS check --data ${WORK}/week.json --assign ${WORK}/week-assign.json STATUS 0
           STDOUT "✗ 例假與休息日（勞基法第 36 條第 1 項）\n    A 2/1–2/7 休息 0 天.*✗ 連續上班 ≤ 6 天（勞基法第 36 條）\n    A 2/1–2/8 連續上班 8 天（勞基法第 36 條：最多 6 天）\n✗ 輪班間隔 ≥ 11 小時（勞基法第 34 條）\n    A 2/1→2/2 班距 10 小時.*✗ 每日工時 ≤ 12 小時.*A 2/8 一日工作 12.5 小時.*✗ 每月加班 ≤ 46 小時")
expect_run(ARGS check --data ${WORK}/week.json --assign ${WORK}/week-assign.json --format json STATUS 0
           STDOUT "^\\[{\"rule\":\"consecutive\",\"article\":\"第 36 條\",\"person\":\"A\",\"from\":\"2/1\",\"to\":\"2/8\",\"value\":8,\"limit\":6,")
file(WRITE ${WORK}/no-assign.json "{\"x\": 1}")
expect_run(ARGS check --assign ${WORK}/no-assign.json STATUS 2 STDERR "^排班結果格式不符")
expect_run(ARGS check --format csv STATUS 2 STDERR "^用法：tolvenry-cli check")
expect_run(ARGS check STATUS 0 STDOUT "^勞基法檢查（標準工時，依 [0-9-]+ 版條文）\n✓ 例假與休息日")

# solve --pins: the pinned cells stay; a pin the day does not ask for is reported on stderr.
file(WRITE ${WORK}/pins.json "[{\"person\": \"Oskel\", \"date\": \"1/5\", \"shift\": \"E\"}, {\"person\": \"Miravel\", \"date\": \"1/6\", \"shift\": null}, {\"person\": \"Oskel\", \"date\": \"1/9\", \"shift\": \"M\"}]")
expect_run(ARGS solve --pins ${WORK}/pins.json --seeds 1 --iters 500 STATUS 0
           STDOUT "\n1/5 +二 +早 .*\n1/6 +三 +[^ ]+ +· "
           STDERR "^鎖定無法全部保留：Oskel 1/9 鎖定的支援早當天沒有需求，無法保留在排班中\n$")
expect_run(ARGS solve --pins ${WORK}/pins.json --seeds 1 --iters 500 --format json STATUS 0 STDOUT "\"pinMessage\":\"鎖定無法全部保留：")
expect_run(ARGS solve --pins ${WORK}/settings.json STATUS 2 STDERR "^鎖定格式不符：需為清單")
# A pin file with records that cannot be used: the message is about the pins.
file(WRITE ${WORK}/bad-pins.json "[{\"person\": \"Zed\", \"date\": \"1/5\", \"shift\": \"E\"}, {\"person\": \"Oskel\", \"date\": \"1/40\", \"shift\": \"E\"}]")
expect_run(ARGS solve --pins ${WORK}/bad-pins.json --seeds 1 --iters 500 STATUS 0
           STDERR "^鎖定無法全部保留：鎖定清單有 2 筆無法使用，已略過：沒有這位人員「Zed」；日期「1/40」不在本月\n$")

# Every wrong argument exits 2 with the command's usage line (each case: the arguments joined
# by "|", since a CMake list cannot hold lists).
foreach(wrong
    "" "nosuch" "seed|extra" "normalize" "normalize|a|b" "holidays|2027" "holidays|2027|13" "holidays|0|0"
    "holidays|2027|0" "holidays|1911|1" "holidays|2027|1.5" "holidays|-1|2" "switch|${WORK}/ok.json|0|1"
    "switch|${WORK}/ok.json|116|0" "switch|${WORK}/ok.json|116" "switch|${WORK}/ok.json|x|1"
    "parse" "parse|${WORK}/chat.txt|--month|13" "parse|${WORK}/chat.txt|--year|0" "parse|${WORK}/chat.txt|--cutoff|1-10"
    "suggest" "solve|extra" "solve|--format|xml" "solve|--seeds|zero" "solve|--seeds|1|--seeds|2"
    "solve|--iters|-3" "solve|--threads|0" "solve|--data" "serve|--port|70000" "serve|--port|x" "serve|--timeout|0"
    "serve|extra")
  string(REPLACE "|" ";" wrong_args "${wrong}")
  expect_run(ARGS ${wrong_args} STATUS 2 STDERR "用法：tolvenry-cli ")
endforeach()

# A settings file is taken whole or refused with every wrong field named; deep nesting is an
# error message, never a crash.
foreach(case
    "{\"rules\": 5}|^規則設定格式不符：需為規則物件"
    "{\"rules\": {\"maxConsec\": -5}}|^規則設定檔有誤，沒有載入：maxConsec（連續上班上限（天））需為 1 到 7 的整數，檔案中是 -5"
    "{\"maxConsec\": 3.5, \"balance\": \"yes\"}|^規則設定檔有誤，沒有載入：maxConsec.*需為 1 到 7 的整數.*；balance.*需為 true 或 false"
    "{\"rules\": {\"custom\": [{\"type\": \"nope\"}, 7]}}|^規則設定檔有誤，沒有載入：自訂規則第 1 條的 type 不是已知的規則類型.*；自訂規則第 2 條需為物件")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 content)
  list(GET parts 1 message)
  file(WRITE ${WORK}/refused.json "${content}")
  expect_run(ARGS solve --rules ${WORK}/refused.json STATUS 2 STDERR "${message}")
endforeach()
string(REPEAT "{\"a\":" 50000 open)
string(REPEAT "}" 50000 close)
file(WRITE ${WORK}/deep.json "${open}1${close}")
expect_run(ARGS solve --rules ${WORK}/deep.json STATUS 2 STDERR "^JSON 格式錯誤：資料的巢狀層數超過上限 256 層")
expect_run(ARGS normalize ${WORK}/deep.json STATUS 2 STDERR "^JSON 格式錯誤：資料的巢狀層數超過上限 256 層")
# A data file nested to the limit, many times over: its indentation stops growing past a few
# dozen levels, so the printed month stays a few times as long as the file (fully indented,
# these 200 KB of lists would print 25 MB).
string(REPEAT "[" 250 open)
string(REPEAT "]" 250 close)
string(REPEAT "${open}1${close}," 400 lists)
file(WRITE ${WORK}/deep-lists.json
     "{\"persons\": [\"A\"], \"dates\": [\"2/1\"], \"shifts\": {\"E\": {}}, \"elig\": {}, \"demand\": {}, \"extra\": [${lists}0]}")
execute_process(COMMAND ${CLI} normalize ${WORK}/deep-lists.json RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(LENGTH "${out}" printed)
file(SIZE ${WORK}/deep-lists.json in)
math(EXPR bound "10 * ${in}")
if(NOT rc EQUAL 0 OR printed GREATER bound OR NOT out MATCHES "\n  \"extra\": \\[\n    \\[\n      \\[")
  message(FATAL_ERROR "normalize of deep lists: status ${rc}, ${printed} bytes printed from ${in}")
endif()
