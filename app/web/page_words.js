// The words the page itself shows (the plug-in's own texts come from the window service in
// the session's language): one table per language, the same keys in each. `word(key, ...)`
// gives a key's text in the page's language, with {0}, {1}, … replaced by the arguments; a
// key a language lacks falls back to English, and an unknown key shows as itself.
// The page's language is the one the server names in its "hello".
//
// Each part of the page keeps its words in a section of its own, marked "// ---- <part>" in
// both tables.

const en = {
  // ---- page
  'status.connecting': 'connecting…',
  'status.connected': 'connected',
  'status.page': 'connected (page {0})',
  'status.disconnected': 'disconnected: reload the page when the server runs again',
  'progress.work': 'working: {0}',
  'progress.other-page': ' (page {0})',
  'progress.files': 'reading files: {0}',
  'log.dialog': 'dialog',
  'log.message': 'message',
  'log.box': 'box',
  'log.error': 'error',
  'log.ok': ' → OK',
  'log.cancel': ' → Cancel',
  'skeleton': 'skeleton',
  'download': 'download',
  'view-stopped': 'the 3D view stopped: {0}',

  // ---- window
  'not-a-number': '"{0}" is not a number',
  'unnamed': '(no name {0})',
  'panel.hide': 'Hide the panel',
  'panel.show': 'Show the panel',
  'measure.caption': 'Measurements',
  'measure.high': 'Height',
  'measure.head-f': 'Heads tall',
  'measure.leg-h': 'Inseam',
  'measure.bust': 'Bust',
  'measure.waist': 'Waist',
  'measure.hip': 'Hip',
  'measure.head-f.short': 'Heads',
  'unit.cm': 'cm',

  // ---- questions
  'question.title': 'Question',
  'question.folder': 'a folder inside the data folder',
  'question.file': 'a file name inside the files folder',
  'question.ok': 'OK',
  'question.cancel': 'Cancel',
  'question.entries': 'In this folder (click to pick, double-click to answer):',
  'question.folder-entry': '{0}/',

  // ---- camera
  'camera.front': 'Front',
  'camera.side': 'Side',
  'camera.back': 'Back',
  'camera.quarter': '¾',
  'camera.frame': 'Frame',
  'camera.front-tip': 'Look at the front (key 1)',
  'camera.side-tip': 'Look from the side (key 2)',
  'camera.back-tip': 'Look at the back (key 3)',
  'camera.quarter-tip': 'Look from three-quarters (key 4)',
  'camera.frame-tip': 'Frame the figure (key F)',

  // ---- find
  'find.placeholder': 'Find a slider…',
  'find.tip': 'Find a tab, a part or a slider by its name',
  'find.no-figure': 'Press New first: the sliders come with the figure',
  'find.reading': 'reading the sliders…',
  'find.none': 'nothing found',
  'find.more': '{0} more: type more of the name',

  // ---- scene list
  'scene.title': 'Scene',
  'scene.editing': 'editing',
  'scene.finished': 'finished',
  'scene.hide': 'Hide in the view',
  'scene.show': 'Show in the view',
  'scene.select-tip': 'Select it in the scene ({0} vertices)',
  'scene.delete': 'Delete (undo brings it back)',
  'scene.delete-for-good': 'Delete (cannot be undone)',
  'scene.delete-confirm': 'Delete {0}? Only the figure being edited comes back with undo.',
  'hint.folder': 'First choose the data folder with “{0}”.',
  'hint.new': 'Press “{0}” to build a figure.',
  'download.scene': 'whole scene',
  'download.scene-tip': 'Downloads hold every shape of the scene, not only the figure being edited',

  // ---- history
  'history.undo': 'Undo',
  'history.redo': 'Redo',
  'history.undo-tip': 'Undo (Ctrl+Z): {0} steps back',
  'history.redo-tip': 'Redo (Ctrl+Shift+Z): {0} steps forward',

  // ---- posing
  'posing.title': 'Pose',
  'posing.none': '(pick a joint)',
  'posing.pick-tip': 'The joint to turn: click near a joint in the view, or choose it here',
  'posing.rest': 'Rest',
  'posing.t-pose': 'T-pose',
  'posing.a-pose': 'A-pose',
  'posing.rest-tip': 'Every joint of the figure back to its rest',
  'posing.t-pose-tip': 'Arms straight out sideways, palms down, legs straight',
  'posing.a-pose-tip': 'Arms 45° down from the T-pose, palms down, legs straight',
  'posing.degrees': '{0}°',
  'posing.turned': 'turned {0}°',
  'posing.factor': '× {0}',
  // ---- motion
  'motion.title': 'Motion',
  'motion.tip': 'Play a motion (BVH or VRMA) on the figure being edited',
  'motion.list-tip': 'Motion files of the data folder, the files folder and the motions folder',
  'motion.source.data': 'data',
  'motion.source.files': 'files',
  'motion.source.motions': 'motions',
  'motion.in-place': 'in place',
  'motion.in-place-tip': 'No travel across the floor: only the hips\' height changes',
  'motion.fps': 'fps',
  'motion.fps-auto': 'own',
  'motion.fps-tip': 'Frames per second to play at (empty: the motion\'s own)',
  'motion.load': 'Load',
  'motion.play': 'Play',
  'motion.pause': 'Pause',
  'motion.stop': 'Stop',
  'motion.stop-tip': 'Stop and show the live figure, left in the frame shown',
  'motion.loop': 'loop',
  'motion.loop-tip': 'Start again from the first frame at the end',
  'motion.timeline-tip': 'Scrub through the frames; the figure takes the frame where it is let go',
  'motion.close': 'Close',
  'motion.close-tip': 'Close the motion and show the live figure',
  'motion.none': 'no motion chosen',
  'motion.loading': 'loading…',
  'motion.at': 'frame {0} / {1}, {2} s at {3} fps',
};

const ja = {
  // ---- page
  'status.connecting': '接続中…',
  'status.connected': '接続しました',
  'status.page': '接続しました (ページ {0})',
  'status.disconnected': '切断されました: サーバーが再び動いたらページを再読み込みしてください',
  'progress.work': '処理中: {0}',
  'progress.other-page': ' (ページ {0})',
  'progress.files': 'ファイル読み込み中: {0}',
  'log.dialog': 'ダイアログ',
  'log.message': 'メッセージ',
  'log.box': 'メッセージボックス',
  'log.error': 'エラー',
  'log.ok': ' → OK',
  'log.cancel': ' → キャンセル',
  'skeleton': '骨格',
  'download': 'ダウンロード',
  'view-stopped': '3Dビューが停止しました: {0}',

  // ---- window
  'not-a-number': '「{0}」は数値ではありません',
  'unnamed': '（名前なし {0}）',
  'panel.hide': 'パネルを隠す',
  'panel.show': 'パネルを表示',
  'measure.caption': '計測値',
  'measure.high': '身長',
  'measure.head-f': '頭身',
  'measure.leg-h': '股下',
  'measure.bust': 'バスト',
  'measure.waist': 'ウエスト',
  'measure.hip': 'ヒップ',
  'measure.head-f.short': '頭身',
  'unit.cm': 'cm',

  // ---- questions
  'question.title': '確認',
  'question.folder': 'データフォルダー内のフォルダー',
  'question.file': 'ファイルフォルダー内のファイル名',
  'question.ok': 'OK',
  'question.cancel': 'キャンセル',
  'question.entries': 'このフォルダーの中身 (クリックで選択、ダブルクリックで決定):',
  'question.folder-entry': '{0}/',

  // ---- camera
  'camera.front': '正面',
  'camera.side': '側面',
  'camera.back': '背面',
  'camera.quarter': '斜め',
  'camera.frame': '全体',
  'camera.front-tip': '正面から見る (キー 1)',
  'camera.side-tip': '横から見る (キー 2)',
  'camera.back-tip': '背面から見る (キー 3)',
  'camera.quarter-tip': '斜め前から見る (キー 4)',
  'camera.frame-tip': 'フィギュア全体を表示 (キー F)',

  // ---- find
  'find.placeholder': 'スライダーを検索…',
  'find.tip': 'タブ・部位・スライダーを名前で探す',
  'find.no-figure': '先に「新規」を押してください: スライダーはフィギュアと共に現れます',
  'find.reading': 'スライダーを読み込み中…',
  'find.none': '見つかりません',
  'find.more': '他に {0} 件: 名前をもう少し入力してください',

  // ---- scene list
  'scene.title': 'シーン',
  'scene.editing': '編集中',
  'scene.finished': '完成',
  'scene.hide': 'ビューで隠す',
  'scene.show': 'ビューに表示',
  'scene.select-tip': 'シーンで選択 (頂点 {0})',
  'scene.delete': '削除 (元に戻すで復元できます)',
  'scene.delete-for-good': '削除 (元に戻せません)',
  'scene.delete-confirm': '{0} を削除しますか? 元に戻せるのは編集中のフィギュアだけです。',
  'hint.folder': 'まず「{0}」でデータフォルダを選んでください。',
  'hint.new': '「{0}」を押すとフィギュアができます。',
  'download.scene': 'シーン全体',
  'download.scene-tip': '編集中のフィギュアだけでなく、シーンのすべてをダウンロードします',

  // ---- history
  'history.undo': '元に戻す',
  'history.redo': 'やり直す',
  'history.undo-tip': '元に戻す (Ctrl+Z): あと {0} 手',
  'history.redo-tip': 'やり直す (Ctrl+Shift+Z): あと {0} 手',

  // ---- posing
  'posing.title': 'ポーズ',
  'posing.none': '（関節を選択）',
  'posing.pick-tip': '回す関節：ビューで関節の近くをクリックするか、ここで選びます',
  'posing.rest': '初期姿勢',
  'posing.t-pose': 'Tポーズ',
  'posing.a-pose': 'Aポーズ',
  'posing.rest-tip': 'フィギュアの全関節を初期状態に戻します',
  'posing.t-pose-tip': '腕を真横に伸ばし、手のひらを下に、脚はまっすぐ',
  'posing.a-pose-tip': '腕をTポーズから45°下げ、手のひらを下に、脚はまっすぐ',
  'posing.degrees': '{0}°',
  'posing.turned': '{0}° 回転',
  'posing.factor': '× {0}',
  // ---- motion
  'motion.title': 'モーション',
  'motion.tip': '編集中のフィギュアでモーション（BVH・VRMA）を再生します',
  'motion.list-tip': 'データフォルダ・ファイルフォルダ・モーションフォルダのモーションファイル',
  'motion.source.data': 'データ',
  'motion.source.files': 'ファイル',
  'motion.source.motions': 'モーション',
  'motion.in-place': 'その場で',
  'motion.in-place-tip': '床の上を移動しません（腰の高さだけが変わります）',
  'motion.fps': 'fps',
  'motion.fps-auto': '元のまま',
  'motion.fps-tip': '再生のフレームレート（空欄：モーションのまま）',
  'motion.load': '読み込む',
  'motion.play': '再生',
  'motion.pause': '一時停止',
  'motion.stop': '停止',
  'motion.stop-tip': '停止して、表示中のフレームのライブフィギュアに戻します',
  'motion.loop': 'ループ',
  'motion.loop-tip': '最後まで来たら最初のフレームから繰り返します',
  'motion.timeline-tip': 'フレームを動かします。離したところのフレームがフィギュアに適用されます',
  'motion.close': '閉じる',
  'motion.close-tip': 'モーションを閉じてライブフィギュアを表示します',
  'motion.none': 'モーションが選ばれていません',
  'motion.loading': '読み込み中…',
  'motion.at': 'フレーム {0} / {1}、{2} 秒（{3} fps）',
};

export const WORDS = { en, ja };
const tables = WORDS;
let language = 'en';
const listeners = [];

export function word(key, ...args) {
  const text = tables[language]?.[key] ?? en[key] ?? key;
  return args.length ? text.replace(/\{(\d+)\}/g, (all, i) => (i < args.length ? String(args[i]) : all)) : text;
}

export function pageLanguage() { return language; }

// Calls `redraw` now and whenever the language changes (for words drawn by scripts).
export function onLanguage(redraw) {
  listeners.push(redraw);
  redraw();
}

// Sets the page's language (one without a table speaks English) and fills in the words of
// the page's static elements: data-word (the text), data-word-title, data-word-placeholder.
export function setLanguage(name) {
  language = Object.hasOwn(tables, name) ? name : 'en';
  document.documentElement.lang = language;
  for (const el of document.querySelectorAll('[data-word]')) el.textContent = word(el.dataset.word);
  for (const el of document.querySelectorAll('[data-word-title]')) el.title = word(el.dataset.wordTitle);
  for (const el of document.querySelectorAll('[data-word-placeholder]')) el.placeholder = word(el.dataset.wordPlaceholder);
  for (const redraw of listeners) redraw();
}
