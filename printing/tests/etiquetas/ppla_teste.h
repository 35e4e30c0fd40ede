#pragma once
// Test support for label-printer jobs: a reader that accepts only what the
// PPLA command reference allows (control codes, record fields and widths,
// ranges), naming the line and field it refuses, and a renderer that draws
// a strip's bar codes at 203 dpi from libzint's modules so that zbarimg
// reads back what was written.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace ppla_teste {

struct RegistroLido {
    bool barras = false;
    int rotacao = 1;   // 1 to 4 as written
    QChar fonteOuTipo; // font digit or bar-code letter
    QChar multH, multV; // multipliers, or wide and narrow bar
    int subfonteOuAltura = 0;
    int linha = 0;
    int coluna = 0;
    QString dados;
};

struct TiraLida {
    int calor = 0;
    int copias = 0;
    int avanco = 0; // the STX f value as written
    std::vector<RegistroLido> registros;
};

class JobInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a job of one or more strips; raises JobInvalido naming line and field.
std::vector<TiraLida> LerJob(const QByteArray& bytes);

// The bar-code records of a strip, each drawn alone (rotated as written)
// and read by zbarimg: what each one decodes to ("" when unreadable), in
// record order. EAN-13 data of 12 digits gets its check digit as the
// printer adds it; 13 digits with a wrong check digit draw nothing.
QStringList DecodificarBarras(const TiraLida& tira);
// All bar codes of the strip drawn on one 203-dpi image.
QImage DesenharTira(const TiraLida& tira);
// What zbarimg reads in an image (one code per line).
QStringList LerCodigosImagem(const QImage& imagem);

// The text records of a strip within [coluna, coluna + largura).
QStringList TextosNaFaixa(const TiraLida& tira, int coluna, int largura);

} // namespace ppla_teste
