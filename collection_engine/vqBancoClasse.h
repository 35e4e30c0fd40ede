#pragma once

// The contract of a bank class. The engine never names a bank: it builds the
// class name "TvqBanco" + three-digit code, finds it in the registry and calls
// its methods. A bank class offers a method by overriding it; the base
// versions stand for "not published" and make the engine raise its message.
// Bank classes keep no state: every method works on its arguments only.

#include "collection_engine/vqCobranca.h"

#include <functional>
#include <memory>
#include <vector>

class TvqBancoClasse {
public:
    virtual ~TvqBancoClasse() = default;

    virtual QString GetNomeBanco();
    virtual QString GetCampoLivreCodigoBarra(const TvqTitulo& titulo);
    virtual QString CalcularDigitoNossoNumero(const TvqTitulo& titulo);
    virtual void FormatarBoleto(const TvqTitulo& titulo, QString& agenciaCodigoCedente,
                                QString& nossoNumero, QString& carteira, QString& especie);
    virtual bool LerRetorno(TvqCobranca& cobranca, const QStringList& retorno);
    virtual bool GerarRemessa(TvqCobranca& cobranca, QStringList& remessa);
};

// Thrown by the base methods above; the dispatch turns it into the message of
// the operation that called the missing method.
struct MetodoNaoPublicado {};

using FabricaBanco = std::function<std::unique_ptr<TvqBancoClasse>()>;

// Registers a bank class under its class name ("TvqBanco341"), once.
bool RegistrarClasseBanco(const QString& nomeClasse, FabricaBanco fabrica);
// A new instance of the named class, or null when none is registered.
std::unique_ptr<TvqBancoClasse> CriarClasseBanco(const QString& nomeClasse);
// "TvqBanco" + the code formatted to three digits.
QString NomeClasseBanco(const QString& codigoBanco);

// Remittance writers of a bank by layout. A bank whose layouts are written in
// separate units (CNAB 240 and CNAB 400 of the same bank) finds them here, so
// a new layout plugs in without touching the bank class.
using EscritorRemessa = std::function<bool(TvqCobranca&, QStringList&)>;
bool RegistrarEscritorRemessa(const QString& codigoBanco, TLayoutArquivo layout, EscritorRemessa escritor);
EscritorRemessa ObterEscritorRemessa(const QString& codigoBanco, TLayoutArquivo layout);
// GerarRemessa of a bank that writes CNAB 240 and CNAB 400 through registered
// writers: any other layout writes nothing (false); a layout without its
// writer raises the engine's message for a missing remittance.
bool GerarRemessaPorLayout(const QString& codigoBanco, TvqCobranca& cobranca, QStringList& remessa);

// GerarRemessa of a bank that writes CNAB 400 only: CNAB 240 is refused
// naming the bank, any other layout as invalid.
bool GerarRemessaSomenteCnab400(const QString& nomeBanco, const TvqCobranca& cobranca,
                                const std::function<bool()>& escreverCnab400);

// Registers the CNAB 240 and CNAB 400 writers of a bank class that has both
// (GerarRemessaCNAB240 and GerarRemessaCNAB400).
template <typename Banco>
bool RegistrarEscritoresCnab(const QString& codigoBanco)
{
    RegistrarEscritorRemessa(codigoBanco, laCNAB240,
                             [](TvqCobranca& c, QStringList& r) { return Banco().GerarRemessaCNAB240(c, r); });
    return RegistrarEscritorRemessa(codigoBanco, laCNAB400,
                                    [](TvqCobranca& c, QStringList& r) { return Banco().GerarRemessaCNAB400(c, r); });
}

// Registration at start-up, one line per bank unit.
#define VQ_REGISTRAR_BANCO(Classe)                                                              \
    namespace {                                                                                 \
    const bool registro_##Classe = RegistrarClasseBanco(QStringLiteral(#Classe),               \
        [] { return std::unique_ptr<TvqBancoClasse>(new Classe); });                            \
    }

// ---------------------------------------------------------------------------
// Pieces shared by the bank units.

// Field notation of the bank layouts: N right-aligned zero-filled, A
// left-aligned blank-filled, RS right-aligned blank-filled, L0 left-aligned
// zero-filled, B blanks, Z zeros.
namespace campo {
inline QString N(const QString& v, int n) { return FormatarCampo(v, n, false, u'0'); }
inline QString N(qint64 v, int n) { return FormatarCampo(QString::number(v), n, false, u'0'); }
inline QString A(const QString& v, int n) { return FormatarCampo(v, n, true, u' '); }
inline QString RS(const QString& v, int n) { return FormatarCampo(v, n, false, u' '); }
inline QString L0(const QString& v, int n) { return FormatarCampo(v, n, true, u'0'); }
inline QString B(int n) { return QString(n, u' '); }
inline QString Z(int n) { return QString(n, u'0'); }
} // namespace campo

// Sum of the digits weighted position by position from the left; the text
// must have at least as many digits as there are weights.
int SomaPonderada(const QString& digitos, const std::vector<int>& pesos);

// The value without blanks around it and without zeros on the left.
QString DigitosSignificativos(const QString& valor);

// A number of the barcode's free field, right-aligned and zero-filled to its
// width. Zeros on the left may drop; a value with more significant digits is
// refused with a message naming the field (`nomeCampo`, the title's `dado`),
// never cut: the cut code would be a valid-looking barcode of another title
// or account.
QString DigitosCampoLivre(const QString& valor, int largura, const QString& nomeCampo, TvqDado dado);

// Raises "Titulo não pertence ao banco %s - %s" when the title's bank differs.
void VerificarBancoTitulo(const TvqTitulo& titulo, const QString& codigoBanco, const QString& nomeBanco);
// Raises when a record built by a writer does not have the layout's length,
// so a shifted field never reaches the bank.
void VerificarTamanhoRegistro(const QString& registro, int tamanho);
