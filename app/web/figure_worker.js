// The figure's 3D view in a worker: the page hands over its canvas and then sends sizes,
// the camera and the server's figure frames; drawings are reported back.
import { FigureView } from './figure_view.js';

let view = null;
self.onmessage = (e) => {
  if (e.data.type === 'canvas') view = new FigureView(e.data.canvas, (m) => self.postMessage(m));
  else if (view) view.handle(e.data);
};
