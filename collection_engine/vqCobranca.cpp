/*
 * Builds what bank collection needs: fixed-width record fields, check digits, due-date factors,
 * the barcode with its digitable line, and the remittance file. Bank classes and remittance
 * writers are kept in two registries under three-digit codes, so registration must precede use. A
 * title or a collection finds its bank there, calls it on a fresh instance and checks the answer
 * before assembling a barcode or writing a file. Refusals travel as EvqCobranca, while warnings go
 * to the innermost collector alive on the thread.
 */
#include "collection_engine/vqCobranca.h"

#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layouts_remessa.h"
#include "collection_engine/vqBancoClasse.h"

#include <QHash>
#include <QtDebug>

#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

// utf8_ is encoded from mensagem_, not from the moved-from parameter, so mensagem_ must stay
// declared before utf8_. Holding the bytes as a member keeps the pointer from what() valid as long
// as the exception.
EvqCobranca::EvqCobranca(QString mensagem, QList<TvqDado> dados)
    : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {
    // Callers may pass Nenhum for a field tied to no setup data; dropping it keeps Dados() empty
    // in that case.
    dados.removeAll(TvqDado::Nenhum);
    dados_ = std::move(dados);
}

// ---------------------------------------------------------------------------
// Field formatting

namespace {

bool ehLetraOuDigitoAscii(QChar c)
{
    // Explicit ranges are used because QChar's own letter tests also accept accented and non-Latin
    // letters, which must go through semAcento.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Printable ASCII signs a file field may keep; "?" is not among them.
bool ehSinalPermitido(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 && u != '?' && QStringLiteral("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>").contains(c);
}

// Knows capitals only, so the text must be upper-cased first. One character is replaced by one
// character, a space when the table lacks it, so positions in the field do not move.
QChar semAcento(QChar c)
{
    static const QHash<char16_t, char16_t> tabela = [] {
        QHash<char16_t, char16_t> t;
        const auto mapear = [&t](const QString& letras, char16_t base) {
            for (QChar l : letras)
                t.insert(l.unicode(), base);
        };
        mapear(QStringLiteral("ÀÁÂÃÄ"), u'A');
        mapear(QStringLiteral("Ç"), u'C');
        mapear(QStringLiteral("ÈÉÊË"), u'E');
        mapear(QStringLiteral("ÌÍÎÏ"), u'I');
        mapear(QStringLiteral("Ñ"), u'N');
        mapear(QStringLiteral("ÒÓÔÕÖ"), u'O');
        mapear(QStringLiteral("ÙÚÛÜ"), u'U');
        return t;
    }();
    return QChar(tabela.value(c.unicode(), u' '));
}

} // namespace

// The alignment also decides which end survives a cut: left-aligned text keeps its beginning,
// right-aligned text its end. "São João" in 10 left-aligned becomes "SAO JOAO" plus two spaces,
// while "12345" in 3 right-aligned becomes "345". Nothing is raised on a cut, so callers that
// cannot lose digits must check the size beforehand, as DigitosCampoLivre does.
QString FormatarCampo(const QString& texto, int largura, bool alinhadoEsquerda, QChar preenchimento)
{
    if (largura <= 0)
        return {};
    // A fill that is neither an ASCII letter nor a digit falls back to a space.
    const QChar fill = ehLetraOuDigitoAscii(preenchimento) ? preenchimento : QChar(u' ');

    // Upper-casing comes before the accent table, which has no small letters, and before the cut,
    // because it can lengthen a text ("ß" becomes "SS").
    QString valor = texto.toUpper().trimmed();
    for (QChar& c : valor) {
        if (c == u' ' || ehLetraOuDigitoAscii(c) || ehSinalPermitido(c))
            continue;
        c = semAcento(c);
    }

    QString resultado;
    if (alinhadoEsquerda)
        resultado = valor.left(largura).leftJustified(largura, fill);
    else
        resultado = valor.right(largura).rightJustified(largura, fill);
    // The text is already upper case here; this pass matters for a fill given as a small letter.
    return resultado.toUpper();
}

// ---------------------------------------------------------------------------
// Check digits

namespace {

// Takes the whole text besides the character so that the message shows the number the caller
// passed.
int digitoDe(QChar c, const QString& texto)
{
    if (c < u'0' || c > u'9')
        throw EvqCobranca(QStringLiteral("\"%1\" não é um número inteiro válido").arg(texto));
    return c.unicode() - u'0';
}

} // namespace

// Weights 2 and 1 alternate from the rightmost digit. For "001905009" the contributions are 9
// (from 18), 5, 9 and 2, in all 25; the remainder 5 gives digit 5. An empty text gives "0".
QString modulo10(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digitoDe(digitos.at(i), digitos) * peso;
        // A product of two digits counts as the sum of its digits: 9 times 2 is 18 and adds 9.
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int resto = soma % 10;
    return QString::number(resto == 0 ? 0 : 10 - resto);
}

// Weights run from 2 up to `base` starting at the rightmost digit, then restart at 2. "237" gives
// 7*2 + 3*3 + 2*4 = 31, remainder 9, so the digit is "2", or "9" when `resto` asks for the
// remainder itself.
QString modulo11(const QString& digitos, int base, bool resto)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitoDe(digitos.at(i), digitos) * peso;
        peso = peso >= base ? 2 : peso + 1;
    }
    const int r = soma % 11;
    // The bare remainder can be "10", two characters, which the caller has to handle.
    if (resto)
        return QString::number(r);
    // Remainders 0 and 1 would give 11 and 10, which do not fit one position, so both become 0.
    return QString::number(r <= 1 ? 0 : 11 - r);
}

// Weights are applied from the left, unlike in modulo11. Digits beyond the last weight are
// ignored, and a text shorter than the weights is refused instead of being read past its end.
int SomaPonderada(const QString& digitos, const std::vector<int>& pesos)
{
    if (digitos.size() < static_cast<qsizetype>(pesos.size()))
        throw EvqCobranca(QStringLiteral("\"%1\" não é um número inteiro válido").arg(digitos));
    int soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i)
        soma += digitoDe(digitos.at(static_cast<qsizetype>(i)), digitos) * pesos[i];
    return soma;
}

// Returns the remainder itself over the first eleven digits, so the result may be "10". The second
// parameter has no effect.
QString CalculaModulo1111Digitos(const QString& digitos, int)
{
    return QString::number(SomaPonderada(digitos, {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9}) % 11);
}

// Uses the first ten digits and returns a single digit: "1234567890" sums to 195, remainder 8,
// digit "3".
QString CalculaModulo1110Digitos(const QString& digitos, int)
{
    const int r = SomaPonderada(digitos, {5, 4, 3, 2, 7, 6, 5, 4, 3, 2}) % 11;
    return QString::number(r <= 1 ? 0 : 11 - r);
}

// ---------------------------------------------------------------------------
// Dates

namespace {

const QDate kDataBaseFator(1997, 10, 7);
constexpr qint64 kUltimoFatorCiclo = 9999;
constexpr qint64 kPrimeiroFatorCiclo = 1000;
// Both ends of the cycle count, hence the + 1: factors 1000 to 9999 are 9000 days.
constexpr qint64 kDiasCiclo = kUltimoFatorCiclo - kPrimeiroFatorCiclo + 1; // 9000

} // namespace

QString FatorVencimento(const QDate& data)
{
    if (!data.isValid())
        return QStringLiteral("0");
    const qint64 dias = kDataBaseFator.daysTo(data);
    if (dias < 0)
        throw EvqCobranca(QStringLiteral("A data de vencimento %1 é anterior a 07/10/1997, data base do fator de "
                                         "vencimento dos boletos. Verifique o vencimento do título")
                              .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
    if (dias <= kUltimoFatorCiclo)
        return QString::number(dias);
    // Maps any later day count back into 1000..9999. 22/02/2025 is day 10000: 1000 + 9000 % 9000
    // gives 1000, and day 18999 gives 9999 before the next restart.
    return QString::number(kPrimeiroFatorCiclo + (dias - kPrimeiroFatorCiclo) % kDiasCiclo);
}

// Inverse of FatorVencimento, which is ambiguous once factors repeat, so `hoje` picks the cycle.
// Factor 1000 stands for 03/07/2000 or 22/02/2025; with `hoje` in March 2025 the second is nearer.
QDate DataFatorVencimento(const QString& fator, const QDate& hoje)
{
    bool ok = false;
    const qint64 valor = fator.trimmed().toLongLong(&ok);
    // Factor 0 is the banks' "no due date", not 07/10/1997.
    if (!ok || valor <= 0 || valor > kUltimoFatorCiclo)
        return {};
    // Candidates: the first count itself, then the same factor in every later cycle.
    QDate melhor = kDataBaseFator.addDays(valor);
    // Factors below 1000 occur in the first count alone, so they have one date. Without a valid
    // `hoje` there is nothing to compare with and the first date is returned.
    if (valor < kPrimeiroFatorCiclo || !hoje.isValid())
        return melhor;
    // Candidates only move forward, so the first one after `hoje` is the last that can be nearest.
    // The strict comparison keeps the earlier date on a tie.
    for (QDate candidata = melhor.addDays(kDiasCiclo);; candidata = candidata.addDays(kDiasCiclo)) {
        if (std::llabs(hoje.daysTo(candidata)) < std::llabs(hoje.daysTo(melhor)))
            melhor = candidata;
        if (candidata > hoje)
            break;
    }
    return melhor;
}

// Negative when the second date is the earlier one; QDate gives 0 when either date is null.
int DiasEntreDatas(const QDate& primeira, const QDate& segunda)
{
    return static_cast<int>(primeira.daysTo(segunda));
}

// ---------------------------------------------------------------------------
// Record helpers

QString FormatarData(const QDate& data, const QString& formato)
{
    // An unset date keeps the field's width instead of shifting the record.
    if (!data.isValid())
        return QString(formato.size(), u'0');
    // The output is as wide as the zeros above only for patterns whose letters match their digits
    // one for one, such as "ddMMyyyy".
    return data.toString(formato);
}

qint64 ValorEmCentavos(double valor)
{
    // Amounts carry four decimals; going through ten-thousandths first keeps
    // values such as 1.005 (held slightly below the half) from rounding down.
    const qint64 decimos = std::llround(valor * 10000.0);
    const qint64 absoluto = decimos < 0 ? -decimos : decimos;
    const qint64 centavos = (absoluto + 50) / 100;
    return decimos < 0 ? -centavos : centavos;
}

// With `casas` 2 the scale is 100 and the divisor 10000, so 2 % goes from 2000000 millionths to
// 200.
qint64 ValorComCasas(double valor, int casas)
{
    // Through millionths, as ValorEmCentavos goes through ten-thousandths.
    qint64 escala = 1;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    const qint64 milionesimos = std::llround(valor * 1000000.0);
    const qint64 absoluto = milionesimos < 0 ? -milionesimos : milionesimos;
    const qint64 divisor = 1000000 / escala;
    // Adding half the divisor before the integer division does the rounding. From six decimals on
    // there is nothing to round, and the millionths are multiplied up instead.
    const qint64 unidades = divisor > 1 ? (absoluto + divisor / 2) / divisor : absoluto * (escala / 1000000);
    return milionesimos < 0 ? -unidades : unidades;
}

// 1234.56 in 13 positions becomes "0000000123456". An amount wider than the field loses its
// leading digits in FormatarCampo, so the width must suit the largest amount expected.
QString FormatarValor(double valor, int largura)
{
    return FormatarCampo(QString::number(ValorEmCentavos(valor)), largura, false, u'0');
}

QString CodigoInscricao(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("01");
    case tiPessoaJuridica: return QStringLiteral("02");
    case tiOutro: break;
    }
    // Reached by tiOutro and by a value outside the enumeration.
    return QStringLiteral("03");
}

// ---------------------------------------------------------------------------
// Warnings

namespace {

// Top of a per-thread chain of collectors linked through anterior_; null when none is alive.
thread_local ColetaAvisosCobranca* coletaAtual = nullptr;

} // namespace

// Remembers the collector in force, so collectors nest: while an inner one lives, the outer one
// receives nothing.
ColetaAvisosCobranca::ColetaAvisosCobranca() : anterior_(coletaAtual)
{
    coletaAtual = this;
}

// Restores the previous collector, which is correct only if collectors die in the reverse order of
// their creation, as local variables do.
ColetaAvisosCobranca::~ColetaAvisosCobranca()
{
    coletaAtual = anterior_;
}

void AvisarCobranca(const QString& texto)
{
    if (coletaAtual)
        coletaAtual->avisos_.append(texto);
    else
        qInfo().noquote() << texto;
}

// ---------------------------------------------------------------------------
// Registry and dispatch

namespace {

// A function-local static is built on the first call, so a registration made while another source
// file's globals are being initialised finds the map ready.
std::map<QString, FabricaBanco>& classesBanco()
{
    static std::map<QString, FabricaBanco> classes;
    return classes;
}

// Keyed by the three-digit code and the layout's ordinal, so one bank can have a separate writer
// for each layout.
std::map<std::pair<QString, int>, EscritorRemessa>& escritoresRemessa()
{
    static std::map<std::pair<QString, int>, EscritorRemessa> escritores;
    return escritores;
}

// The common key form for lookups: "1" becomes "001", an empty code "000", and "0756" keeps its
// last three characters, "756".
QString codigoTresDigitos(const QString& codigo)
{
    return FormatarCampo(codigo, 3, false, u'0');
}

// Finds the bank class, calls `chamada` on a fresh instance and turns a
// missing class or method into the operation's message.
template <typename Chamada>
auto chamarBanco(const QString& codigoBanco, const QString& semClasse, const QString& semMetodo,
                 Chamada chamada)
{
    const QString codigo = codigoTresDigitos(codigoBanco);
    std::unique_ptr<TvqBancoClasse> banco = CriarClasseBanco(NomeClasseBanco(codigo));
    if (!banco)
        throw EvqCobranca(semClasse.arg(codigo));
    // Only the missing-method signal is translated. An EvqCobranca raised by the bank passes
    // through with its own text and data.
    try {
        return chamada(*banco);
    } catch (const MetodoNaoPublicado&) {
        throw EvqCobranca(semMetodo.arg(codigo));
    }
}

const QString kSemBoletos = QStringLiteral("Os boletos para o banco %1 não estão disponíveis");

} // namespace

// emplace keeps the first entry, so a second registration under the same name is ignored. The
// result is true either way, which lets a call serve as the initialiser of a global.
bool RegistrarClasseBanco(const QString& nomeClasse, FabricaBanco fabrica)
{
    classesBanco().emplace(nomeClasse, std::move(fabrica));
    return true;
}

// Runs the factory on each call and hands ownership to the caller; an unregistered name gives
// null, not an exception.
std::unique_ptr<TvqBancoClasse> CriarClasseBanco(const QString& nomeClasse)
{
    const auto it = classesBanco().find(nomeClasse);
    if (it == classesBanco().end())
        return nullptr;
    return it->second();
}

QString NomeClasseBanco(const QString& codigoBanco)
{
    return QStringLiteral("TvqBanco") + codigoTresDigitos(codigoBanco);
}

// The code is normalised here and in ObterEscritorRemessa, so "1" and "001" meet at the same key.
// A repeated registration keeps the first writer.
bool RegistrarEscritorRemessa(const QString& codigoBanco, TLayoutArquivo layout, EscritorRemessa escritor)
{
    escritoresRemessa().emplace(std::make_pair(codigoTresDigitos(codigoBanco), int(layout)), std::move(escritor));
    return true;
}

// Returns an empty function when nothing is registered; test it before calling, as
// GerarRemessaPorLayout does.
EscritorRemessa ObterEscritorRemessa(const QString& codigoBanco, TLayoutArquivo layout)
{
    const auto it = escritoresRemessa().find(std::make_pair(codigoTresDigitos(codigoBanco), int(layout)));
    return it == escritoresRemessa().end() ? EscritorRemessa() : it->second;
}

// Two kinds of refusal: a layout that is neither CNAB 240 nor 400 returns false, while a known
// layout without a writer raises.
bool GerarRemessaPorLayout(const QString& codigoBanco, TvqCobranca& cobranca, QStringList& remessa)
{
    if (cobranca.LayoutArquivo != laCNAB240 && cobranca.LayoutArquivo != laCNAB400)
        return false;
    const EscritorRemessa escritor = ObterEscritorRemessa(codigoBanco, cobranca.LayoutArquivo);
    if (!escritor)
        throw EvqCobranca(QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível")
                              .arg(codigoTresDigitos(codigoBanco)));
    return escritor(cobranca, remessa);
}

// For banks without a CNAB 240 writer. The callback runs for laCNAB400 alone and its answer is
// returned; the other layouts raise.
bool GerarRemessaSomenteCnab400(const QString& nomeBanco, const TvqCobranca& cobranca,
                                const std::function<bool()>& escreverCnab400)
{
    switch (cobranca.LayoutArquivo) {
    case laCNAB240:
        throw EvqCobranca(QStringLiteral("A geração de arquivo de remessa para o %1 não está está disponível para o "
                                         "layout laCNAB240")
                              .arg(nomeBanco));
    case laCNAB400:
        return escreverCnab400();
    case laOutro:
        break;
    }
    throw EvqCobranca(QStringLiteral("Layout de arquivo inválido. Diferente de laCNAB400"));
}

// These defaults let a bank class override just what it supports. chamarBanco turns the signal
// into a message for the user, and TvqTitulo::FormatarBoleto turns it into false.
QString TvqBancoClasse::GetNomeBanco() { throw MetodoNaoPublicado{}; }
QString TvqBancoClasse::GetCampoLivreCodigoBarra(const TvqTitulo&) { throw MetodoNaoPublicado{}; }
QString TvqBancoClasse::CalcularDigitoNossoNumero(const TvqTitulo&) { throw MetodoNaoPublicado{}; }
void TvqBancoClasse::FormatarBoleto(const TvqTitulo&, QString&, QString&, QString&, QString&)
{
    throw MetodoNaoPublicado{};
}
bool TvqBancoClasse::LerRetorno(TvqCobranca&, const QStringList&) { throw MetodoNaoPublicado{}; }
bool TvqBancoClasse::GerarRemessa(TvqCobranca&, QStringList&) { throw MetodoNaoPublicado{}; }

// Only the title's code is normalised, so codigoBanco must already have three characters: "1"
// would match no title.
void VerificarBancoTitulo(const TvqTitulo& titulo, const QString& codigoBanco, const QString& nomeBanco)
{
    if (codigoTresDigitos(titulo.Cedente.ContaBancaria.Banco.Codigo()) != codigoBanco)
        throw EvqCobranca(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(codigoBanco, nomeBanco));
}

// A text made up of zeros gives an empty string, so its size counts as 0 digits.
QString DigitosSignificativos(const QString& valor)
{
    const QString texto = valor.trimmed();
    qsizetype zeros = 0;
    while (zeros < texto.size() && texto.at(zeros) == u'0')
        ++zeros;
    return texto.mid(zeros);
}

// Leading zeros do not count against the width: "000123" fits 3 positions as "123", while "1234"
// is refused. Without this check FormatarCampo would drop the leading digit and the barcode would
// carry another number.
QString DigitosCampoLivre(const QString& valor, int largura, const QString& nomeCampo, TvqDado dado) {
    if (DigitosSignificativos(valor).size() > largura)
        throw EvqCobranca(QStringLiteral("O campo %1 (\"%2\") tem mais dígitos do que as %3 posições que ocupa no "
                                         "código de barras; o boleto não pode ser gerado com ele")
                              .arg(nomeCampo, valor.trimmed())
                              .arg(largura),
                          {dado});
    return FormatarCampo(valor, largura, false, u'0');
}

void VerificarTamanhoRegistro(const QString& registro, int tamanho)
{
    if (registro.size() != tamanho)
        throw EvqCobranca(QStringLiteral("Registro de remessa com %1 caracteres; o layout pede %2")
                              .arg(registro.size())
                              .arg(tamanho));
}

// ---------------------------------------------------------------------------
// Model operations

void TvqBanco::SetCodigo(const QString& valor)
{
    const QString codigo = codigoTresDigitos(valor);
    // Clearing "000" makes an empty code the single mark of an unset bank.
    codigo_ = codigo == QLatin1String("000") ? QString() : codigo;
}

QString TvqBanco::Digito() const
{
    if (codigo_.isEmpty())
        return {};
    // This code holds a letter, which modulo11 would refuse, so its digit is fixed.
    if (codigo_ == QLatin1String("P01"))
        return QStringLiteral("9");
    return modulo11(codigo_, 9, false);
}

QString TvqBanco::Nome() const
{
    return chamarBanco(codigo_, QStringLiteral("O banco %1 não está disponível"),
                       QStringLiteral("O nome do banco %1 não está disponível"),
                       [](TvqBancoClasse& banco) { return banco.GetNomeBanco(); });
}

// A fine given in money wins over the percentage; 2 % of 200.00 gives 4.00. MultaEmPercentual
// prefers the percentage instead, so a title with both forms filled in reports each as it was
// given.
double TvqTitulo::MultaEmValor() const
{
    if (ValorMulta > 0)
        return ValorMulta;
    return PercentualMulta > 0 ? ValorDocumento * PercentualMulta / 100.0 : 0;
}

double TvqTitulo::MultaEmPercentual() const
{
    if (PercentualMulta > 0)
        return PercentualMulta;
    // The test on ValorDocumento avoids a division by zero; such a title has no percentage to
    // report.
    return ValorMulta > 0 && ValorDocumento > 0 ? ValorMulta * 100.0 / ValorDocumento : 0;
}

double TvqTitulo::JurosEmValor() const
{
    if (ValorMoraJuros > 0)
        return ValorMoraJuros;
    return PercentualMoraJuros > 0 ? ValorDocumento * PercentualMoraJuros / 100.0 : 0;
}

// Takes the rate for the title's own period first, then scales it. Interest of 0.10 a day on
// 300.00 is 0.0333 % a day, hence 1 % a month.
double TvqTitulo::JurosPercentualMensal() const
{
    double taxa = PercentualMoraJuros;
    if (taxa <= 0)
        taxa = ValorMoraJuros > 0 && ValorDocumento > 0 ? ValorMoraJuros * 100.0 / ValorDocumento : 0;
    return TipoMoraJuros == QLatin1String("Dia") ? taxa * 30 : taxa;
}

double TvqTitulo::JurosPorDia() const
{
    const double juros = JurosEmValor();
    // Rounded to cents after the division: 1 % a month on 1000.00 is 10.00, and a thirtieth of it
    // becomes 0.33.
    return std::round((TipoMoraJuros == QLatin1String("Dia") ? juros : juros / 30) * 100) / 100;
}

QString TvqTitulo::DigitoNossoNumero() const
{
    return chamarBanco(Cedente.ContaBancaria.Banco.Codigo(), kSemBoletos,
                       QStringLiteral("O cálculo do dígito do nosso número para o banco %1 não está disponível"),
                       [this](TvqBancoClasse& banco) { return banco.CalcularDigitoNossoNumero(*this); });
}

TvqCobCodBar TvqTitulo::CodigoBarrasTitulo() const
{
    const QString banco = codigoTresDigitos(Cedente.ContaBancaria.Banco.Codigo());

    // Ten digits of cents: R$ 99.999.999,99 at most.
    const qint64 centavos = ValorEmCentavos(ValorDocumento);
    // Checked up front because rightJustified does not shorten a longer number, which would push
    // the free field out of place.
    if (centavos < 0 || centavos > 9999999999LL)
        throw EvqCobranca(
            QStringLiteral("O valor do título (%1) não cabe no código de barras do boleto: o limite é "
                           "R$ 99.999.999,99 e valores negativos não são aceitos")
                .arg(QString::number(ValorDocumento, 'f', 2)));

    // Must exist before the bank is called, or its warnings would go to an outer collector or to
    // the log.
    ColetaAvisosCobranca avisos;
    const QString campoLivre = chamarBanco(
        banco, kSemBoletos,
        QStringLiteral("A geração de código de barras para títulos do banco %1 não está disponível"),
        [this](TvqBancoClasse& b) { return b.GetCampoLivreCodigoBarra(*this); });

    // The free field is the one part computed by the bank class, so its size and digits are
    // verified before anything is built on it.
    bool soDigitos = campoLivre.size() == 25;
    for (QChar c : campoLivre)
        soDigitos = soDigitos && c >= u'0' && c <= u'9';
    if (!soDigitos)
        throw EvqCobranca(QStringLiteral("O campo livre do código de barras do banco %1 deve ter 25 dígitos; "
                                         "com os dados deste título ele ficou \"%2\" (%3 caracteres). "
                                         "Verifique carteira, convênio e nosso número")
                              .arg(banco, campoLivre)
                              .arg(campoLivre.size()),
                          {TvqDado::Carteira, TvqDado::Convenio, TvqDado::NossoNumero});

    // A title without a due date has factor "0", which becomes "0000" here.
    const QString fator = FormatarCampo(FatorVencimento(DataVencimento), 4, false, u'0');
    const QString valor = QString::number(centavos).rightJustified(10, u'0');
    // The 43 digits without the check digit: 3 of bank, 1 of currency, 4 of factor, 10 of value
    // and 25 of free field.
    const QString juncao = banco + QStringLiteral("9") + fator + valor + campoLivre;
    QString digito = modulo11(juncao, 9, false);
    // Position five of a boleto barcode may not be 0, so sums that modulo11 maps to "0" take 1.
    if (digito == QLatin1String("0"))
        digito = QStringLiteral("1");

    TvqCobCodBar codigo;
    // The digit is computed over the other 43 and then inserted after the first four;
    // LinhaDigitavel reads it back from that place.
    codigo.CodigoBarras = juncao.left(4) + digito + juncao.mid(4);
    codigo.Avisos = avisos.Avisos();
    return codigo;
}

// Looks the class up directly instead of through chamarBanco, because here a missing class or
// method is an ordinary answer and not an error.
bool TvqTitulo::FormatarBoleto(QString& agenciaCodigoCedente, QString& nossoNumero, QString& carteira,
                               QString& especie) const
{
    std::unique_ptr<TvqBancoClasse> banco = CriarClasseBanco(NomeClasseBanco(Cedente.ContaBancaria.Banco.Codigo()));
    if (!banco)
        return false;
    // The bank writes into copies so that a missing method leaves the texts as they were.
    QString ag = agenciaCodigoCedente, nn = nossoNumero, cart = carteira, esp = especie;
    try {
        banco->FormatarBoleto(*this, ag, nn, cart, esp);
    } catch (const MetodoNaoPublicado&) {
        return false;
    }
    // The caller's texts change together, after the bank has finished; an exception from it leaves
    // all four untouched.
    agenciaCodigoCedente = ag;
    nossoNumero = nn;
    carteira = cart;
    especie = esp;
    return true;
}

TvqTituloList::TvqTituloList(const TvqTituloList& outra)
{
    *this = outra;
}

// Copies each title, not just the pointers, so the lists share nothing. The copy is completed
// before the old titles are released, so a failure midway leaves this list as it was; references
// to the old titles end here.
TvqTituloList& TvqTituloList::operator=(const TvqTituloList& outra)
{
    if (this == &outra)
        return *this;
    std::vector<std::unique_ptr<TvqTitulo>> copia;
    copia.reserve(outra.titulos_.size());
    for (const auto& t : outra.titulos_)
        copia.push_back(std::make_unique<TvqTitulo>(*t));
    titulos_ = std::move(copia);
    return *this;
}

// Reuses the bounds check of the const overload; casting const away is valid because this list is
// itself not const.
TvqTitulo& TvqTituloList::ObterTitulo(int indice)
{
    return const_cast<TvqTitulo&>(std::as_const(*this).ObterTitulo(indice));
}

const TvqTitulo& TvqTituloList::ObterTitulo(int indice) const
{
    if (indice < 0 || indice >= Count())
        throw EvqCobranca(QStringLiteral("Índice da lista fora dos limites (%1)").arg(indice));
    return *titulos_[static_cast<size_t>(indice)];
}

// Titles are held by pointer, so the returned reference survives later growth of the list. It ends
// with Clear or with an assignment to the list.
TvqTitulo& TvqTituloList::Adicionar(const TvqTitulo& titulo)
{
    titulos_.push_back(std::make_unique<TvqTitulo>(titulo));
    return *titulos_.back();
}

TvqTitulo& TvqTituloList::Adicionar(TvqTitulo&& titulo)
{
    titulos_.push_back(std::make_unique<TvqTitulo>(std::move(titulo)));
    return *titulos_.back();
}

// The order matters: the bank fills the records in memory, their layout is validated, and the file
// is written last, so a refusal along the way leaves nothing on disk.
bool TvqCobranca::GerarRemessa()
{
    if (Titulos.Count() == 0)
        throw EvqCobranca(
            QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));

    QStringList remessa;
    // A collection starts as tmRetorno, so the type is corrected before the bank reads it. A test
    // remittance keeps its type, and the change stays in the object afterwards.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste)
        TipoMovimento = tmRemessa;

    const bool gerou = chamarBanco(
        Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(),
        QStringLiteral("Processamento de arquivos remessa / retorno para o banco %1 não está disponível"),
        QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível"),
        [this, &remessa](TvqBancoClasse& banco) { return banco.GerarRemessa(*this, remessa); });
    if (!gerou)
        return false;

    // The file takes its name only once its records pass the bank's layout.
    if (!remessa.isEmpty()) {
        // The record width, not LayoutArquivo, selects the rules to validate against. Only the
        // first record is measured here, and other widths go on without validation.
        const qsizetype largura = remessa.first().size();
        if (largura == 240 || largura == 400)
            ValidarRemessa(Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(),
                           largura == 240 ? laCNAB240 : laCNAB400, remessa);
    }
    GravarArquivoBanco(NomeArquivo, remessa);
    return true;
}

// ---------------------------------------------------------------------------
// Barcode derivations

QString TvqCobCodBar::LinhaDigitavel() const
{
    const QString& cb = CodigoBarras;
    // Built from anything but a whole code, the line would pay another title.
    bool valido = cb.size() == 44;
    for (QChar c : cb)
        valido = valido && c >= u'0' && c <= u'9';
    if (!valido)
        throw EvqCobranca(QStringLiteral("A linha digitável só pode ser montada de um código de barras de 44 dígitos; "
                                         "o código recebido foi \"%1\" (%2 caracteres)")
                              .arg(cb)
                              .arg(cb.size()));
    // The line reorders the barcode: bank and currency join the first 5 free-field digits, and the
    // other 20 form the next two fields. The jump from 4 to 19 skips the check digit, factor and
    // value, which come last.
    const QString campo1 = cb.mid(0, 4) + cb.mid(19, 5);
    const QString campo2 = cb.mid(24, 10);
    const QString campo3 = cb.mid(34, 10);
    // The three fields get their own digit for typing errors: "001905009" gains 5 and is shown as
    // "00190.50095".
    const QString c1 = campo1 + modulo10(campo1);
    const QString c2 = campo2 + modulo10(campo2);
    const QString c3 = campo3 + modulo10(campo3);
    // The barcode's check digit and the 14 digits of factor and value follow without a digit of
    // their own: 10 + 11 + 11 + 1 + 14 = 47.
    return c1.left(5) + u'.' + c1.mid(5) + u' ' + c2.left(5) + u'.' + c2.mid(5) + u' ' + c3.left(5) + u'.'
        + c3.mid(5) + u' ' + cb.mid(4, 1) + u' ' + cb.mid(5, 14);
}

QString TvqCobCodBar::CodigoBarrasI25() const
{
    // Indexed by digit; a pattern has five elements, two of them wide.
    static const char* const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    QString trabalho;
    for (QChar c : CodigoBarras) {
        if (c < u'0' || c > u'9')
            return QStringLiteral("Erro");
        trabalho += QLatin1String(padroes[c.unicode() - u'0']);
    }
    // Digits are encoded in pairs, so an odd count gets a leading zero to keep the last digit from
    // being left out.
    if (CodigoBarras.size() % 2 != 0)
        trabalho.prepend(QLatin1String(padroes[0]));

    QString resultado = QStringLiteral("0000");
    // Ten elements make one pair. For "01" the patterns "00110" and "10001" interleave into
    // "0100101001".
    for (qsizetype par = 0; par + 10 <= trabalho.size(); par += 10) {
        for (int k = 0; k < 5; ++k) {
            resultado += trabalho.at(par + k);     // bar from the first digit
            resultado += trabalho.at(par + 5 + k); // space from the second
        }
    }
    // Stop mark, a wide bar, a narrow space and a narrow bar, matching the four narrow elements at
    // the start. A 44-digit code gives 4 + 220 + 3 = 227 elements.
    resultado += QStringLiteral("100");
    return resultado;
}
