'use strict'
// The newsroom system (NCS) side of a MOS connection on loopback, shared by the test peers: it
// connects to the device's lower and upper ports and resolves once the device has answered a
// heartbeat on each port, with the connection (mos, to dispose at the end) and the device (dev).
const { MosConnection } = require('@mos-connection/connector')

async function connectNcs (lower, upper, mosID) {
  const mos = new MosConnection({
    mosID, acceptsConnections: false, isNCS: true,
    profiles: { 0: true, 1: true, 2: true, 4: true }
  })
  mos.on('error', (e) => console.error('connection error:', e))
  await mos.init()
  const dev = await mos.connect({
    primary: {
      id: 'NCS1', host: '127.0.0.1',
      ports: { lower: Number(lower), upper: Number(upper), query: Number(lower) + 2 },
      dontUseQueryPort: true, timeout: 5000
    }
  })
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('not connected: ' +
      JSON.stringify(dev.getConnectionStatus()))), 10000)
    const check = () => {
      if (dev.getConnectionStatus().PrimaryConnected) {
        clearTimeout(timer)
        resolve()
      }
    }
    dev.onConnectionChange(check)
    check()
  })
  return { mos, dev }
}

module.exports = { connectNcs }
