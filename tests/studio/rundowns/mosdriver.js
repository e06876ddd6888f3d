'use strict'
// A newsroom system (NCS) on loopback that drives the studio step by step: it connects to the
// studio's lower and upper MOS ports, prints "ready", then for every step name read from its
// standard input sends that step's message and prints one JSON line with the step and the
// studio's acknowledgement. roStoryMove, which the connector cannot send, goes as raw UTF-16BE
// on a connection of its own. Exits 0 at the end of its input, 1 on any failure.
// Arguments: lower port, upper port, the studio's MOS ID.
const net = require('net')
const readline = require('readline')
const { getMosTypes } = require('@mos-connection/connector')
const { connectNcs } = require('../../newsroom/peer/ncs')

function rawMessage (port, mosID, body) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1')
    const chunks = []
    const timer = setTimeout(() => { socket.destroy(); reject(new Error('no roAck')) }, 10000)
    socket.on('error', reject)
    socket.on('data', (data) => {
      chunks.push(data)
      const text = Buffer.concat(chunks).swap16().toString('utf16le')
      if (text.includes('</mos>')) {
        clearTimeout(timer)
        socket.end()
        resolve(text)
      }
    })
    const xml = `<mos><mosID>${mosID}</mosID><ncsID>NCS1</ncsID><messageID>900</messageID>${body}</mos>`
    socket.write(Buffer.from(xml, 'utf16le').swap16())
  })
}

async function main () {
  const [lower, upper, mosID] = process.argv.slice(2)
  const t = getMosTypes(false)
  const s = (text) => t.mosString128.create(text)
  const { mos, dev } = await connectNcs(lower, upper, mosID)
  const ro = s('RO1')
  const steps = {
    roCreate: () => dev.sendCreateRunningOrder({
      ID: ro, Slug: s('6PM & Çağ 😀'),
      Stories: [
        { ID: s('S1'), Slug: s('Opening'), Number: s('A01'), Items: [] },
        { ID: s('S2'), Slug: s('Weather'), Items: [] }
      ]
    }),
    roCreate2: () => dev.sendCreateRunningOrder({
      ID: s('RO2'), Slug: s('Late news'),
      Stories: [
        { ID: s('L1'), Slug: s('Şehir'), Number: s('B01'), Items: [] },
        { ID: s('L2'), Slug: s('Sport'), Items: [] }
      ]
    }),
    roStorySend: () => dev.sendRunningOrderStory({
      RunningOrderId: ro, ID: s('S1'), Slug: s('Opening'), Number: s('A01'),
      Body: [
        { Type: 'p', Content: 'Good evening 😀' },
        { Type: 'p', Content: 'İyi akşamlar' }
      ]
    }),
    INSERT: () => dev.sendROInsertStories({ RunningOrderID: ro, StoryID: s('S1') },
      [{ ID: s('S0'), Slug: s('Headlines'), Items: [] }]),
    DELETE: () => dev.sendRODeleteStories({ RunningOrderID: ro }, [s('S2')]),
    MOVE: () => dev.sendROMoveStories({ RunningOrderID: ro, StoryID: s('S0') }, [s('S1')]),
    roStoryMove: () => rawMessage(Number(upper), mosID,
      '<roStoryMove><roID>RO1</roID><storyID>S0</storyID><storyID>S1</storyID></roStoryMove>'),
    roReplace: () => dev.sendReplaceRunningOrder({
      ID: ro, Slug: s('6PM late'),
      Stories: [
        { ID: s('S1'), Slug: s('Opening'), Number: s('A01'), Items: [] },
        { ID: s('S3'), Slug: s('Closing'), Items: [] }
      ]
    }),
    roDelete: () => dev.sendDeleteRunningOrder(ro)
  }
  console.log('ready')
  const input = readline.createInterface({ input: process.stdin })
  for await (const line of input) {
    const step = line.trim()
    if (!step) continue
    if (!steps[step]) throw new Error('unknown step ' + step)
    const ack = await steps[step]()
    console.log(JSON.stringify({ step, ack }))
  }
  await mos.dispose()
}

main().then(() => process.exit(0), (e) => {
  console.error((e && e.stack) || e)
  process.exit(1)
})
