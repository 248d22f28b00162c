// Sprite slots: one texture drawn as a rectangle of the virtual screen through G2D, from
// the caller's memory or from texture items of the data groups.
#include "srcSys/syssub/spcg.h"

#include "common/byteorder.h"
#include "srcSys/syssub/ecd.h"
#include "srcSys/syssub/gpsys.h"
#include "srcSys/syssub/objcb.h"

// Turns a texture into a sprite slot of a display object and draws it through G2D. spcgInitAdd
// locates and checks the texels and palette of a data-group item and hands them to spcgInit, which
// builds the GX texture and G2D sprite in a pooled record. spcgSet draws from that record with the
// object's transform. Image and palette are referenced, not copied, so they must stay loaded while
// the slot is in use.
SpCb* spcbBufp = nullptr;
s32 spcbBufSize = 0;
s32 spcbBufCnt = 0;

namespace {

SpCb* spSlot(ObjCb* cbp, s32 index) { return static_cast<SpCb*>(objcbSlotRecord(cbp, index, OBJCB_TYPE_SP)); }

// Texture format of a sprite type and its count word; -1 for a type without one.
s32 spriteFormat(s32 type, s32 pixel) {
  // For types 1, 2 and 4 pixel is the bits per texel and picks between two formats. For the
  // palette types 5 and 8 it is the number of palette entries and plays no part here.
  switch (type) {
    case 1: return pixel == 4 ? GX_TF_I4 : GX_TF_I8;
    case 2: return pixel == 8 ? GX_TF_IA4 : GX_TF_IA8;
    case 3: return GX_TF_RGB565;
    case 4: return pixel == 16 ? GX_TF_RGB5A3 : GX_TF_RGBA8;
    case 5: return GX_TF_C4;
    case 8: return GX_TF_C8;
    default: return -1;
  }
}

void setFilter(SpCb* sp) {
  const GXTexFilter f = sp->filter ? GX_NEAR : GX_LINEAR;
  GXInitTexObjLOD(&sp->texObj, f, f, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
}

// v must be 0 or 1, since a mode other than 0 and 1 flips just the lowest bit.
u8 switched(u8 v, s32 mode) { return static_cast<u8>(mode == 0 ? 0 : mode == 1 ? 1 : v ^ 1); }

}  // namespace

bool texItemGet(intptr_t grpNum, s32 datNum, TexItem* out) {
  const u8* item = ecdDataOfsPointGet(grpNum, datNum);
  const s32 size = ecdDataSizeGet(grpNum, datNum);
  // Besides guarding the header reads, this lets callers subtract TEX_ITEM_HEADER from the size
  // without wrapping.
  if (!item || size < static_cast<s32>(TEX_ITEM_HEADER)) return false;
  out->item = item;
  out->size = static_cast<u32>(size);
  out->kind = static_cast<s8>(item[3]);
  out->count = bes32(item + 4);
  out->width = bes32(item + 8);
  out->height = bes32(item + 12);
  return true;
}

// Textures are stored in whole tiles, so both sides round up: 20 x 10 in C4 takes 3 x 2 tiles, 6 *
// 32 = 192 bytes. 0 means an unsupported format or a side outside 1 to 1024.
u32 texTiledBytes(u32 format, s32 width, s32 height) {
  if (width < 1 || width > 1024 || height < 1 || height > 1024) return 0;
  u32 bw = 4, bh = 4, bytes = 32;
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4: bw = 8, bh = 8; break;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8: bw = 8; break;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3: break;
    case GX_TF_RGBA8: bytes = 64; break;
    default: return 0;
  }
  return (static_cast<u32>(width) + bw - 1) / bw * ((static_cast<u32>(height) + bh - 1) / bh) * bytes;
}

void spcgSysInit(s32 num) { objcbKindPoolInit(&spcbBufp, &spcbBufSize, &spcbBufCnt, num); }

void spcgSysExit() { objcbKindPoolExit(&spcbBufp, &spcbBufSize, &spcbBufCnt); }

// A type without a texture format, or a size the hardware cannot take, sets nothing up.
ObjCb* spcgInit(ObjCb* cbp, s32 index, s8* imgp, s8* pltp, s32 type, s32 pixel, s32 width, s32 height) {
  // Checked before objcbSlotEntry, which gives back the slot's old record, so a refused call
  // leaves an existing sprite intact.
  const s32 format = spriteFormat(type, pixel);
  if (format < 0 || texTiledBytes(static_cast<u32>(format), width, height) == 0) return cbp;
  void* rec = nullptr;
  // This may store a new object in cbp, so the caller has to keep the returned pointer.
  if (!objcbSlotEntry(&cbp, index, OBJCB_TYPE_SP, &rec)) return cbp;
  SpCb* sp = static_cast<SpCb*>(rec);
  sp->imgp = imgp;
  sp->pltp = pltp;
  sp->type = type;
  sp->pixel = pixel;
  sp->width = width;
  sp->height = height;
  sp->basePos = 1;
  sp->flag = 0;
  sp->alpha = 255;
  sp->alphaMode = 0;
  sp->filter = 0;
  const u16 w = static_cast<u16>(width), h = static_cast<u16>(height);
  if (type == 5 || type == 8) {
    GXInitTlutObj(&sp->tlutObj, pltp, GX_TL_RGB5A3, static_cast<u16>(pixel));
    GXInitTexObjCI(&sp->texObj, imgp, w, h, static_cast<GXTexFmt>(format), GX_CLAMP, GX_CLAMP, 0, GX_TLUT0);
  } else {
    GXInitTexObj(&sp->texObj, imgp, w, h, static_cast<GXTexFmt>(format), GX_CLAMP, GX_CLAMP, 0);
  }
  GXLoadTexObj(&sp->texObj, GX_TEXMAP0);
  // Has to follow the texture object's set-up, which puts in its own default filter.
  setFilter(sp);
  // The sprite points at texObj in the same record, so a record cannot simply be copied elsewhere.
  sp->sprite = G2DSprite{0, 0, w, h, &sp->texObj, 0, 0, 0, 0};
  G2DInitSprite(&sp->sprite);
  return cbp;
}

// The item's texels, and a palette in it or in a second item, must lie inside the items;
// a kind without a sprite format, or an item too short for what its header says, sets
// nothing up.
ObjCb* spcgInitAdd(ObjCb* cbp, s32 index, intptr_t grpNum1, s32 datNum1, intptr_t grpNum2, s32 datNum2) {
  TexItem t;
  if (!texItemGet(grpNum1, datNum1, &t)) return cbp;
  const u8* data = t.item + TEX_ITEM_HEADER;
  const u32 room = t.size - TEX_ITEM_HEADER;
  const u8* img = data;
  const u8* plt = nullptr;
  s32 type = t.kind;
  u32 imgRoom = room;
  switch (t.kind) {
    case 1:
    case 2:
    case 3:
    case 4: break;
    case 5:
    case 8: {
      if (t.count < 1 || t.count > 0xFFFF) return cbp;
      // Entries are 2 bytes, and the palette is padded to a multiple of 32 before the texels: 17
      // entries take 34 bytes, rounded up to 64.
      const u32 palBytes = (static_cast<u32>(t.count) * 2 + 31) / 32 * 32;
      if (palBytes > room) return cbp;
      plt = data;
      img = data + palBytes;
      imgRoom = room - palBytes;
      break;
    }
    case 6:
    case 9: {
      TexItem p;
      if (t.count < 1 || t.count > 0xFFFF || !texItemGet(grpNum2, datNum2, &p)) return cbp;
      // No texels follow a palette in its own item, so its unpadded size is enough.
      if (static_cast<u32>(t.count) * 2 > p.size - TEX_ITEM_HEADER) return cbp;
      plt = p.item + TEX_ITEM_HEADER;
      type = t.kind - 1;
      break;
    }
    default: return cbp;
  }
  const s32 format = spriteFormat(type, t.count);
  const u32 need = texTiledBytes(static_cast<u32>(format), t.width, t.height);
  if (need == 0 || need > imgRoom) return cbp;
  return spcgInit(cbp, index, reinterpret_cast<s8*>(const_cast<u8*>(img)), reinterpret_cast<s8*>(const_cast<u8*>(plt)),
                  type, t.count, t.width, t.height);
}

void spcgSet(ObjCb* cbp, s32 index) {
  SpCb* sp = spSlot(cbp, index);
  if (!sp || (sp->flag & SPCB_FLAG_HIDE)) return;
  G2DPosOri po{};
  po.angle = cbp->rz;
  po.scalex = cbp->sx;
  po.scaley = cbp->sy;
  po.flip = ((sp->flag & SPCB_FLAG_FLIPX) ? 1 : 0) + ((sp->flag & SPCB_FLAG_FLIPY) ? 2 : 0);
  po.alpha = sp->alpha;
  po.colR = po.colG = po.colB = 255;
  // Alpha 255 passes 0 whatever alphaMode holds; otherwise the mode is shifted by one, so
  // alphaMode 0 is passed as 1.
  po.alphaMode = sp->alpha == 255 ? 0 : sp->alphaMode + 1;
  // Positions are taken from the middle of the virtual screen. With basePos set, tx and ty name
  // the top left corner and half the scaled size is added: tx 100, width 64, sx 2 gives 100 + 64 -
  // 320 = -156. Otherwise they name the centre.
  if (sp->basePos) {
    po.rPosX = cbp->tx + static_cast<f32>(sp->width) * cbp->sx * 0.5f - 320.0f;
    po.rPosY = GP_2D_Y_SCALE * (cbp->ty + static_cast<f32>(sp->height) * cbp->sy * 0.5f - 240.0f);
  } else {
    po.rPosX = cbp->tx - 320.0f;
    po.rPosY = GP_2D_Y_SCALE * (cbp->ty - 240.0f);
  }
  GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
  // Palette sprites share GX_TLUT0, so each draw loads its own palette first.
  if (sp->type == 5 || sp->type == 8) GXLoadTlut(&sp->tlutObj, GX_TLUT0);
  G2DDrawSprite(&sp->sprite, &po);
}

void spcgXluSet(ObjCb* cbp, s32 index, u8 alpha) {
  if (SpCb* sp = spSlot(cbp, index)) sp->alpha = alpha;
}

void spcgXluModeSet(ObjCb* cbp, s32 index, s32 mode) {
  if (SpCb* sp = spSlot(cbp, index)) sp->alphaMode = static_cast<u8>(mode);
}

void spcgDispSet(ObjCb* cbp, s32 index, s32 mode) {
  if (SpCb* sp = spSlot(cbp, index)) sp->flag = objcbFlagMode(sp->flag, SPCB_FLAG_HIDE, mode);
}

void spcgBasePosSet(ObjCb* cbp, s32 index, s32 mode) {
  if (SpCb* sp = spSlot(cbp, index)) sp->basePos = switched(static_cast<u8>(sp->basePos != 0), mode);
}

void spcgFilterModeSet(ObjCb* cbp, s32 index, s32 mode) {
  SpCb* sp = spSlot(cbp, index);
  if (!sp) return;
  sp->filter = switched(sp->filter, mode);
  // The filter is held in texObj, so changing the field alone would not alter the drawing.
  setFilter(sp);
}
