// The preview page's script. The page carries each entry's bytes once, in
// base64; this script makes the WAV file of each entry for the format
// chosen, plays it, and draws its waveform and spectrogram. It fetches
// nothing: the page's policy allows only its own data: and blob: content.
'use strict';

(function () {
  const HEADER_SIZE = 44;
  const FFT_SIZE = 256;
  // Entries drawn in one go before the page gets a turn to answer the user.
  const ENTRIES_PER_TURN = 8;

  // The format a radio button stands for, as its data attributes state it
  // (they come from the tool's own table of formats).
  function formatOf(input) {
    const d = input.dataset;
    return {
      code: input.value,
      channels: Number(d.channels),
      rate: Number(d.rate),
      byteRate: Number(d.byteRate),
      blockAlign: Number(d.blockAlign),
      bits: Number(d.bits),
      command: d.command,
    };
  }

  // The header the tool writes ahead of a raw entry: PCM with the format's
  // fields, a RIFF size of 36 plus the data size (no pad byte counted), and
  // the data size. Byte for byte the tool's.
  function waveHeader(format, dataSize) {
    const header = new Uint8Array(HEADER_SIZE);
    const view = new DataView(header.buffer);
    const tag = (at, text) => {
      for (let i = 0; i < 4; i++) header[at + i] = text.charCodeAt(i);
    };
    tag(0, 'RIFF');
    view.setUint32(4, 36 + dataSize, true);
    tag(8, 'WAVE');
    tag(12, 'fmt ');
    view.setUint32(16, 16, true); // the format chunk's size
    view.setUint16(20, 1, true); // PCM
    view.setUint16(22, format.channels, true);
    view.setUint32(24, format.rate, true);
    view.setUint32(28, format.byteRate, true);
    view.setUint16(32, format.blockAlign, true);
    view.setUint16(34, format.bits, true);
    tag(36, 'data');
    view.setUint32(40, dataSize, true);
    return header;
  }

  function fromBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function toBase64(bytes) {
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    }
    return btoa(binary);
  }

  // Seconds to the millisecond, as the listing shows them.
  function secondsText(seconds) {
    return (Math.round(seconds * 1000) / 1000).toFixed(3);
  }

  // The entries as the page lists them. Their base64 text is dropped once
  // read, so that the page keeps one copy of the bytes.
  const entries = Array.from(document.querySelectorAll('li.entry')).map((item) => {
    const script = item.querySelector('script.bytes');
    const bytes = fromBase64(script.textContent);
    script.remove();
    return {
      item,
      number: Number(item.dataset.number),
      wholeWave: item.dataset.wholeWave === '1',
      bytes,
      audio: item.querySelector('audio'),
      button: item.querySelector('button.play'),
      time: item.querySelector('.time'),
      seconds: item.querySelector('.seconds dd'),
      waveform: item.querySelector('canvas.waveform'),
      spectrogram: item.querySelector('canvas.spectrogram'),
      axis: item.querySelector('.axis'),
      wave: null,
      url: null,
    };
  });
  const inputs = Array.from(document.querySelectorAll('input[name="format"]'));
  const command = document.getElementById('command');

  // The player: one button that plays and pauses, and the time played.
  function setState(entry, state) {
    entry.item.dataset.state = state;
    const playing = state === 'playing';
    entry.button.textContent = playing ? 'Pause' : 'Play';
    entry.button.setAttribute('aria-pressed', playing ? 'true' : 'false');
  }

  function showTime(entry) {
    const duration = entry.audio.duration;
    const total = Number.isFinite(duration) ? secondsText(duration) : '-';
    entry.time.textContent = secondsText(entry.audio.currentTime) + ' / ' + total + ' s';
  }

  for (const entry of entries) {
    entry.button.addEventListener('click', () => {
      if (entry.audio.paused) {
        for (const other of entries) if (other !== entry && !other.audio.paused) other.audio.pause();
        entry.audio.play().catch(() => setState(entry, 'paused'));
      } else {
        entry.audio.pause();
      }
    });
    entry.audio.addEventListener('playing', () => setState(entry, 'playing'));
    entry.audio.addEventListener('pause', () => {
      if (!entry.audio.ended) setState(entry, 'paused');
    });
    entry.audio.addEventListener('ended', () => setState(entry, 'ended'));
    entry.audio.addEventListener('timeupdate', () => showTime(entry));
    entry.audio.addEventListener('loadedmetadata', () => showTime(entry));
  }

  function play(entry, wave) {
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.wave = wave;
    entry.url = URL.createObjectURL(new Blob([wave], { type: 'audio/wav' }));
    entry.audio.src = entry.url;
    setState(entry, 'paused');
  }

  // Creative Voice Files play as the tool decodes them, whatever the format.
  for (const entry of entries) {
    if (!entry.wholeWave) continue;
    const view = new DataView(entry.bytes.buffer);
    if (entry.bytes.length >= HEADER_SIZE && view.getUint32(28, true) > 0) {
      entry.seconds.textContent = secondsText(view.getUint32(40, true) / view.getUint32(28, true));
    }
    play(entry, entry.bytes);
  }

  // Colours from the style sheet, so that the pictures follow dark mode.
  function colours() {
    const style = getComputedStyle(document.documentElement);
    const read = (name) => style.getPropertyValue(name).trim();
    return { background: read('--picture-background'), wave: read('--wave'), axis: read('--axis') };
  }

  // Each frame's channels averaged, from -1 to 1: 8-bit samples unsigned,
  // 16-bit ones signed and little-endian.
  function frames(bytes, format) {
    const count = Math.floor(bytes.length / format.blockAlign);
    const out = new Float32Array(count);
    const width = format.bits / 8;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    for (let f = 0; f < count; f++) {
      let sum = 0;
      for (let c = 0; c < format.channels; c++) {
        const at = f * format.blockAlign + c * width;
        sum += width === 1 ? (bytes[at] - 128) / 128 : view.getInt16(at, true) / 32768;
      }
      out[f] = sum / format.channels;
    }
    return out;
  }

  function drawWaveform(canvas, samples, colour) {
    const context = canvas.getContext('2d');
    const { width, height } = canvas;
    context.fillStyle = colour.background;
    context.fillRect(0, 0, width, height);
    context.fillStyle = colour.axis;
    context.fillRect(0, Math.floor(height / 2), width, 1);
    if (samples.length === 0) return;
    context.fillStyle = colour.wave;
    for (let x = 0; x < width; x++) {
      const from = Math.floor((x * samples.length) / width);
      const to = Math.max(from + 1, Math.floor(((x + 1) * samples.length) / width));
      let low = 1;
      let high = -1;
      for (let i = from; i < to && i < samples.length; i++) {
        if (samples[i] < low) low = samples[i];
        if (samples[i] > high) high = samples[i];
      }
      const top = Math.floor(((1 - high) * height) / 2);
      const bottom = Math.ceil(((1 - low) * height) / 2);
      context.fillRect(x, top, 1, Math.max(1, bottom - top));
    }
  }

  // An in-place radix-2 FFT of FFT_SIZE points, its tables made once.
  const bitReversed = new Uint16Array(FFT_SIZE);
  const cosines = new Float32Array(FFT_SIZE / 2);
  const sines = new Float32Array(FFT_SIZE / 2);
  const hann = new Float32Array(FFT_SIZE);
  (function makeTables() {
    const bits = Math.log2(FFT_SIZE);
    for (let i = 0; i < FFT_SIZE; i++) {
      let reversed = 0;
      for (let b = 0; b < bits; b++) reversed |= ((i >> b) & 1) << (bits - 1 - b);
      bitReversed[i] = reversed;
      hann[i] = 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (FFT_SIZE - 1));
    }
    for (let i = 0; i < FFT_SIZE / 2; i++) {
      cosines[i] = Math.cos((2 * Math.PI * i) / FFT_SIZE);
      sines[i] = -Math.sin((2 * Math.PI * i) / FFT_SIZE);
    }
  })();

  function fft(real, imag) {
    for (let i = 0; i < FFT_SIZE; i++) {
      const j = bitReversed[i];
      if (j > i) {
        const r = real[i];
        real[i] = real[j];
        real[j] = r;
        const m = imag[i];
        imag[i] = imag[j];
        imag[j] = m;
      }
    }
    for (let size = 2; size <= FFT_SIZE; size *= 2) {
      const half = size / 2;
      const step = FFT_SIZE / size;
      for (let start = 0; start < FFT_SIZE; start += size) {
        for (let k = 0; k < half; k++) {
          const c = cosines[k * step];
          const s = sines[k * step];
          const a = start + k;
          const b = a + half;
          const tr = real[b] * c - imag[b] * s;
          const ti = real[b] * s + imag[b] * c;
          real[b] = real[a] - tr;
          imag[b] = imag[a] - ti;
          real[a] += tr;
          imag[a] += ti;
        }
      }
    }
  }

  // Low to high energy, each stop brighter than the one before it, spread
  // over 256 shades once.
  const palette = [
    [0, 0, 0],
    [90, 20, 110],
    [230, 90, 30],
    [250, 240, 120],
  ];
  const SHADES = 256;
  const shades = new Uint8ClampedArray(SHADES * 3);
  for (let i = 0; i < SHADES; i++) {
    const scaled = (i / (SHADES - 1)) * (palette.length - 1);
    const k = Math.min(Math.floor(scaled), palette.length - 2);
    const f = scaled - k;
    for (let c = 0; c < 3; c++) shades[i * 3 + c] = palette[k][c] + (palette[k + 1][c] - palette[k][c]) * f;
  }

  // One FFT per column, from the frame under the column's left edge, but
  // windows no closer than half their size (a short entry's columns then
  // share one); rows from 0 Hz at the bottom to half the rate at the top, in
  // decibels below the entry's loudest point, 70 dB of range.
  function drawSpectrogram(canvas, samples) {
    const context = canvas.getContext('2d');
    const { width, height } = canvas;
    const bins = FFT_SIZE / 2;
    const span = Math.max(samples.length - FFT_SIZE, 0);
    const columns = Math.max(1, Math.min(width, Math.floor(span / (FFT_SIZE / 2)) + 1));
    const levels = new Float32Array(columns * bins);
    const real = new Float32Array(FFT_SIZE);
    const imag = new Float32Array(FFT_SIZE);
    let loudest = -Infinity;
    for (let column = 0; column < columns; column++) {
      const from = Math.floor((column * span) / columns);
      for (let i = 0; i < FFT_SIZE; i++) {
        const at = from + i;
        real[i] = at < samples.length ? samples[at] * hann[i] : 0;
        imag[i] = 0;
      }
      fft(real, imag);
      for (let k = 0; k < bins; k++) {
        const level = 10 * Math.log10(real[k] * real[k] + imag[k] * imag[k] + 1e-12);
        levels[column * bins + k] = level;
        if (level > loudest) loudest = level;
      }
    }
    const image = context.createImageData(width, height);
    const pixels = image.data;
    for (let y = 0; y < height; y++) {
      const bin = Math.min(bins - 1, Math.floor(((height - 1 - y) * bins) / height));
      for (let x = 0; x < width; x++) {
        const column = Math.floor((x * columns) / width);
        const t = samples.length === 0 ? 0 : 1 + (levels[column * bins + bin] - loudest) / 70;
        const shade = Math.round(Math.min(Math.max(t, 0), 1) * (SHADES - 1)) * 3;
        const at = (y * width + x) * 4;
        pixels[at] = shades[shade];
        pixels[at + 1] = shades[shade + 1];
        pixels[at + 2] = shades[shade + 2];
        pixels[at + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
  }

  // Which drawing is under way: a newer choice stops an older one.
  let drawing = 0;

  function drawAll(format) {
    const generation = ++drawing;
    delete document.documentElement.dataset.drawn;
    const colour = colours();
    const raw = entries.filter((entry) => !entry.wholeWave);
    let next = 0;
    function turn() {
      if (generation !== drawing) return;
      for (let n = 0; n < ENTRIES_PER_TURN && next < raw.length; n++, next++) {
        const entry = raw[next];
        const samples = frames(entry.bytes, format);
        drawWaveform(entry.waveform, samples, colour);
        drawSpectrogram(entry.spectrogram, samples);
      }
      if (next < raw.length) {
        setTimeout(turn, 0);
      } else {
        // Every picture shows this format: scripts and tests wait for it.
        document.documentElement.dataset.drawn = format.code;
      }
    }
    turn();
  }

  function choose(input) {
    const format = formatOf(input);
    command.textContent = format.command;
    document.documentElement.dataset.format = format.code;
    for (const entry of entries) {
      if (entry.wholeWave) continue;
      const wave = new Uint8Array(HEADER_SIZE + entry.bytes.length);
      wave.set(waveHeader(format, entry.bytes.length));
      wave.set(entry.bytes, HEADER_SIZE);
      play(entry, wave);
      entry.seconds.textContent = secondsText(entry.bytes.length / format.byteRate);
      const label = entry.item.dataset.label;
      const top = Math.floor(format.rate / 2);
      entry.axis.textContent = 'spectrogram 0 to ' + top + ' Hz';
      entry.waveform.setAttribute('aria-label', 'Waveform of ' + label + ' as /' + format.code);
      entry.spectrogram.setAttribute(
        'aria-label',
        'Spectrogram of ' + label + ' as /' + format.code + ', 0 to ' + top + ' Hz'
      );
    }
    drawAll(format);
  }

  for (const input of inputs) input.addEventListener('change', () => choose(input));

  // Keys 1 to 7 choose the format wherever the focus is.
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const input = inputs.find((candidate) => candidate.value === event.key);
    if (!input) return;
    event.preventDefault();
    input.checked = true;
    choose(input);
  });

  // For scripts and tests: the WAV file an entry plays now, in base64.
  window.velmextPreview = {
    wave(number) {
      const entry = entries.find((candidate) => candidate.number === number);
      return entry && entry.wave ? toBase64(entry.wave) : null;
    },
  };

  choose(inputs.find((input) => input.checked) || inputs[0]);
})();
