#pragma once
// The product's photo: one picture file per item in the server folder,
// "Foto/Produto/Produto_<company, two digits>_<item>" with ".jpg" or ".bmp";
// when both exist the ".jpg" is the photo.
#include <QPixmap>
#include <QString>

// The folder of the photos under PastaServidor.
QString PastaFotosProduto();
// The file name without its extension.
QString BaseFotoProduto(int empresa, int produto);
// The photo file of the item; empty when it has none.
QString ArquivoFotoProduto(int empresa, int produto);
// Copies a chosen picture in as the item's photo (".jpg" or ".bmp", in lower
// case; a JPEG named ".jpeg" is stored as ".jpg"), replacing the photo there
// was. Empty when done, else the message for the user; any other kind of
// file is refused, as the screen would never show it.
QString GuardarFotoProduto(const QString& origem, int empresa, int produto);
// Removes the item's photo files (a deleted item).
void RemoverFotosProduto(int empresa, int produto);
// The picture of a photo file; a null pixmap with the reason when it cannot be read.
QPixmap CarregarFotoProduto(const QString& arquivo, QString* erro);
