'use strict'
// A newsroom system (NCS) on loopback for the MOS server tests. It connects to the device's lower
// and upper ports, sends a fixed series of running-order messages, prints each roAck as one JSON
// line and exits 0; any failure (a missing or late acknowledgement) exits 1.
// Arguments: lower port, upper port, the device's MOS ID.
const { getMosTypes } = require('@mos-connection/connector')
const { connectNcs } = require('./ncs')

async function main () {
  const [lower, upper, mosID] = process.argv.slice(2)
  const t = getMosTypes(false)
  const s = (text) => t.mosString128.create(text)
  const { mos, dev } = await connectNcs(lower, upper, mosID)
  const ro = s('RO1')
  const steps = [
    ['roCreate', () => dev.sendCreateRunningOrder({
      ID: ro, Slug: s('6PM & Çağ 😀'),
      Stories: [
        { ID: s('S1'), Slug: s('Opening'), Number: s('A01'), Items: [] },
        { ID: s('S2'), Slug: s('Weather'), Items: [] }
      ]
    })],
    ['roStorySend', () => dev.sendRunningOrderStory({
      RunningOrderId: ro, ID: s('S1'), Slug: s('Opening'),
      Body: [
        { Type: 'p', Content: '[CAM 1]' },
        { Type: 'p', Content: 'Good evening 😀' }
      ]
    })],
    ['INSERT', () => dev.sendROInsertStories({ RunningOrderID: ro, StoryID: s('S1') },
      [{ ID: s('S0'), Slug: s('Headlines'), Items: [] }])],
    ['DELETE', () => dev.sendRODeleteStories({ RunningOrderID: ro }, [s('S2')])],
    ['MOVE', () => dev.sendROMoveStories({ RunningOrderID: ro, StoryID: s('S0') }, [s('S1')])],
    ['roDelete', () => dev.sendDeleteRunningOrder(ro)]
  ]
  for (const [step, send] of steps) {
    const ack = await send()
    console.log(JSON.stringify({ step, ack }))
  }
  await mos.dispose()
}

main().then(() => process.exit(0), (e) => {
  console.error((e && e.stack) || e)
  process.exit(1)
})
