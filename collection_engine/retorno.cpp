/*
 * Turns the lines of a bank's return file into titles, and refuses the whole file with an
 * EvqCobranca when something in it does not hold. Linha reads fields by position, counted from 1
 * with both ends included, and Cursor hands out the lines in order after checking their width.
 * LerPorTamanho chooses a CNAB 240 or CNAB 400 reader from the header, and the readers check
 * headers, record order and trailer counts while they collect titles. The list is moved into the
 * charge only after the reader returns, so a refused file leaves it empty. Shared tables turn the
 * banks' occurrence codes into types and natures.
 */
#include "collection_engine/retorno.h"

#include "collection_engine/layout_retorno.h"

#include <optional>

namespace retorno {

// A position outside the line reads as a blank, so a line that lost its trailing blanks behaves as
// if it still had them. Callers can test a record type without checking the length first.
QChar Linha::Em(int posicao) const
{
    return posicao >= 1 && posicao <= texto_.size() ? texto_.at(posicao - 1) : QChar(u' ');
}

// Returns what the line really has of the range, which may be shorter than asked. On an
// 80-character line, 77 to 85 gives the 4 characters from 77 to 80, and a start past the end gives
// an empty view. Callers compare the size with the width to notice a cut. de must be at least 1.
QStringView Linha::Trecho(int de, int ate) const
{
    if (de > texto_.size())
        return {};
    return texto_.mid(de - 1, std::min<qsizetype>(ate, texto_.size()) - de + 1);
}

bool Linha::Contem(int de, int ate, QStringView esperado) const
{
    // esperado must fill the whole range, and what the line has must be its beginning. A line
    // ending in "10" where "104" is expected passes this test and fails in the loop below.
    const QStringView trecho = Trecho(de, ate);
    if (esperado.size() != ate - de + 1 || !esperado.startsWith(trecho))
        return false;
    // The characters the line does not reach count as blanks, so they match only if blanks are
    // expected there.
    for (QChar c : esperado.mid(trecho.size()))
        if (c != u' ')
            return false;
    return true;
}

QString Linha::Texto(int de, int ate) const
{
    return Trecho(de, ate).trimmed().toString();
}

QString Linha::Mensagem(int de, int ate, const QString& campo, const QString& problema) const
{
    return QStringLiteral("Linha %1 do arquivo retorno, campo %2 (posições %3 a %4): %5. O arquivo não foi lido")
        .arg(numero_)
        .arg(campo)
        .arg(de)
        .arg(ate)
        .arg(problema);
}

// The text overloads of Recusar end here. digitos, data and Data go on to use their values after a
// refusal without returning themselves, so this function must always throw.
void Linha::recusar(int de, int ate, const QString& campo, const QString& problema) const
{
    throw EvqCobranca(Mensagem(de, ate, campo, problema));
}

void Linha::Recusar(int de, int ate, const char* campo, const QString& problema) const
{
    // The field names are literals with accents, such as "número do arquivo", hence the conversion
    // from UTF-8.
    recusar(de, ate, QString::fromUtf8(campo), problema);
}

void Linha::Recusar(const Campo& campo, const QString& problema) const
{
    recusar(campo.inicio, campo.Fim(), campo.nome, problema);
}

// Supplies only the problem part of the message; Mensagem adds the line, the field and its
// positions.
QString Linha::cortada() const
{
    return QStringLiteral("a linha termina na posição %1 e o campo precisa de dados; o arquivo parece cortado")
        .arg(texto_.size());
}

// Returns the number, or -1 for a field of blanks, and refuses everything else. With width 4,
// "0012" gives 12, four blanks give -1 and "12 4" is refused. The -1 lets each caller decide
// whether a blank is acceptable, which 0 could not tell apart from zeros. Any number of up to 18
// digits fits in qint64.
qint64 Linha::digitos(int de, int ate, const QString& campo) const
{
    // Every field of every detail comes through here: one pass over the raw
    // code units, the messages built only when the field is refused.
    const QStringView trecho = Trecho(de, ate);
    const qsizetype largura = ate - de + 1;
    const char16_t* p = trecho.utf16();
    const qsizetype tamanho = trecho.size();
    qint64 n = 0;
    // A field that the line cuts short is not a number even if all it has left are digits: "12" of
    // a field of 4 could have been 1200 or 1299.
    bool numero = tamanho == largura;
    bool brancos = true;
    for (qsizetype i = 0; i < tamanho; ++i) {
        const char16_t c = p[i];
        brancos = brancos && c == u' ';
        if (c < u'0' || c > u'9')
            numero = false;
        else
            n = n * 10 + (c - u'0');
    }
    // Must come before the test for blanks: over an empty stretch the loop never runs, brancos
    // stays true, and a cut field would pass as a blank one.
    if (tamanho == 0 && largura > 0)
        recusar(de, ate, campo, cortada());
    if (brancos)
        return -1;
    // Tells a field cut in the middle from one with wrong characters, so that the message points
    // to the truncated line rather than to its contents.
    if (!numero) {
        if (tamanho < largura)
            recusar(de, ate, campo,
                    QStringLiteral("a linha termina na posição %1, no meio do campo (\"%2\")").arg(texto_.size()).arg(trecho));
        recusar(de, ate, campo, QStringLiteral("\"%1\" não é um número").arg(trecho));
    }
    return n;
}

// A blank field counts as 0; callers that must tell the two apart use the Campo overloads.
qint64 Linha::Inteiro(int de, int ate, const char* campo) const
{
    return std::max<qint64>(digitos(de, ate, QString::fromUtf8(campo)), 0);
}

// Checks the field as a number but returns its text, which keeps leading zeros: "02" must stay
// "02" to match the code tables. A blank field gives an empty string.
QString Linha::Codigo(int de, int ate, const char* campo) const
{
    if (digitos(de, ate, QString::fromUtf8(campo)) < 0)
        return {};
    return Trecho(de, ate).toString();
}

// Blanks and zeros both mean that no date was informed and give a null QDate. Anything else must
// be a real date.
QDate Linha::data(int de, int ate, const char* campo, bool quatroDigitosAno) const
{
    const qint64 n = digitos(de, ate, QString::fromUtf8(campo));
    if (n <= 0)
        return {};
    const int divisorAno = quatroDigitosAno ? 10000 : 100;
    // With a six-digit 150324 the divisor is 100: 150324 / 10000 = 15, 150324 / 100 % 100 = 3 and
    // 150324 % 100 = 24. Eight digits work the same way with 10000.
    const int dia = static_cast<int>(n / (100 * divisorAno));
    const int mes = static_cast<int>(n / divisorAno % 100);
    int ano = static_cast<int>(n % divisorAno);
    // Two-digit years from 70 to 99 belong to the 1900s and 00 to 69 to the 2000s: 70 becomes 1970
    // and 69 becomes 2069.
    if (!quatroDigitosAno)
        ano += ano > 69 ? 1900 : 2000;
    const QDate d(ano, mes, dia);
    // The digits alone don't prove a date: 310224 splits into day 31 of month 2 and is refused
    // here.
    if (!d.isValid())
        Recusar(de, ate, campo, QStringLiteral("\"%1\" não é uma data válida").arg(Trecho(de, ate)));
    return d;
}

namespace {

// Upper case without accents, for the fixed texts of the headers.
QChar dobrado(QChar c)
{
    // The two strings run in parallel: the sixth character "Ç" folds to the sixth, "C". They must
    // keep the same length and order, since the index found in one is used in the other.
    static const char16_t de[] = u"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü";
    static const char16_t para[] = u"AAAAACEEEEIIIINOOOOOUUUUAAAAACEEEEIIIINOOOOOUUUU";
    // Settles plain ASCII without searching the table. A character beyond ASCII that the table
    // lacks is returned unchanged.
    if (c.unicode() < 0x80)
        return c.toUpper();
    for (size_t i = 0; de[i]; ++i)
        if (de[i] == c.unicode())
            return QChar(para[i]);
    return c;
}

} // namespace

bool Linha::ContemTexto(int de, int ate, QStringView esperado) const
{
    // The text must be as wide as the range: the header text "02RETORNO01COBRANCA" has 19
    // characters for positions 1 to 19. Reading through Em makes a short line compare as if padded
    // with blanks, and "Cobrança" matches "COBRANCA".
    if (esperado.size() != ate - de + 1)
        return false;
    for (int p = de; p <= ate; ++p)
        if (dobrado(Em(p)) != dobrado(esperado.at(p - de)))
            return false;
    return true;
}

QString Linha::Texto(const Campo& campo) const
{
    return Texto(campo.inicio, campo.Fim());
}

// Like Inteiro, but the layout table decides about blanks: they give 0 where the field accepts
// them and a refusal where it does not. Zeros pass in both cases.
qint64 Linha::Numero(const Campo& campo) const
{
    const qint64 n = digitos(campo.inicio, campo.Fim(), campo.nome);
    if (n < 0 && !campo.aceitaBrancos)
        Recusar(campo, QStringLiteral("campo numérico em branco"));
    return std::max<qint64>(n, 0);
}

// Follows the same rule for blanks as Numero, and returns the text with its leading zeros, or an
// empty string for an accepted blank.
QString Linha::Codigo(const Campo& campo) const
{
    if (digitos(campo.inicio, campo.Fim(), campo.nome) < 0) {
        if (!campo.aceitaBrancos)
            Recusar(campo, QStringLiteral("código em branco"));
        return {};
    }
    return Trecho(campo.inicio, campo.Fim()).toString();
}

// Reads a number written from the left with blanks after it, which digitos would refuse. "12345
// " gives "12345"; a leading blank, a blank between digits or an empty field is refused.
QString Linha::DigitosAEsquerda(const Campo& campo) const
{
    const QString texto = Texto(campo);
    // Texto trims both ends, so a blank at the start has to be looked for in the line itself.
    bool digitos = !texto.isEmpty() && !Em(campo.inicio).isSpace();
    for (QChar c : texto)
        digitos = digitos && c >= u'0' && c <= u'9';
    if (!digitos)
        Recusar(campo, QStringLiteral("\"%1\" não é um número").arg(Trecho(campo.inicio, campo.Fim())));
    return texto;
}

// Takes the order of day, month and year from the layout table. A blank field needs the table's
// permission, while zeros give a null date in any case.
QDate Linha::Data(const Campo& campo) const
{
    const qint64 n = digitos(campo.inicio, campo.Fim(), campo.nome);
    if (n < 0 && !campo.aceitaBrancos)
        Recusar(campo, QStringLiteral("data em branco"));
    if (n <= 0)
        return {};
    int dia = 0;
    int mes = 0;
    int ano = 0;
    switch (campo.formato) {
    case layout_cnab::FormatoData::DDMMAA:
        dia = static_cast<int>(n / 10000);
        mes = static_cast<int>(n / 100 % 100);
        ano = static_cast<int>(n % 100);
        // Uses the same split at 69 as data, so both ways of reading a six-digit date agree on the
        // century.
        ano += ano > 69 ? 1900 : 2000;
        break;
    case layout_cnab::FormatoData::DDMMAAAA:
        dia = static_cast<int>(n / 1000000);
        mes = static_cast<int>(n / 10000 % 100);
        ano = static_cast<int>(n % 10000);
        break;
    // For 20240315 this gives 20240315 / 10000 = 2024, then 2024 03 % 100 = 3 for the month and 15
    // for the day.
    case layout_cnab::FormatoData::AAAAMMDD:
        ano = static_cast<int>(n / 10000);
        mes = static_cast<int>(n / 100 % 100);
        dia = static_cast<int>(n % 100);
        break;
    // Leaves day, month and year at 0, which is no valid QDate, so a non-zero number in a field
    // without a date format is refused below.
    case layout_cnab::FormatoData::Nenhum:
        break;
    }
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        Recusar(campo, QStringLiteral("\"%1\" não é uma data válida").arg(Trecho(campo.inicio, campo.Fim())));
    return d;
}

// Runs before the fields of a record are read. A line of full width passes at once; on a shorter
// one, each field whose last position lies past the end is examined, and the first that may not be
// missing causes the refusal.
void Linha::VerificarFim(const Registro& registro, int tamanhoLayout) const
{
    if (texto_.size() >= tamanhoLayout)
        return;
    for (const Campo& c : registro.campos) {
        if (c.Fim() <= texto_.size())
            continue;
        // Trimming takes only blanks off the end, and banks write a number
        // they do not inform as zeros; a number the line does not reach, in
        // part or whole, was cut off. Only a free text may end early.
        const bool podeFicarEmBranco = c.tipo == layout_cnab::Tipo::Alfanumerico && !c.obrigatorio;
        if (!podeFicarEmBranco)
            Recusar(c, cortada());
    }
}

QDate Linha::DataDDMMAAAA(int de, int ate, const char* campo) const
{
    return data(de, ate, campo, true);
}

QDate Linha::DataDDMMAA(int de, int ate, const char* campo) const
{
    return data(de, ate, campo, false);
}

// The caller must check Fim() first, because this takes the next line unconditionally. A line
// shorter than the layout is returned as it is, and the field readers deal with the missing part.
Linha Cursor::Proxima()
{
    const QString& texto = linhas_.at(indice_++);
    // indice_ has already moved on, so it equals the line's number counted from 1, as the messages
    // and LinhaRetorno use it.
    const int numero = static_cast<int>(indice_);
    // Blanks some banks leave past the layout's width hold nothing.
    if (texto.size() > tamanho_ && QStringView(texto).mid(tamanho_).trimmed().isEmpty())
        return Linha(QStringView(texto).left(tamanho_), numero);
    if (texto.size() > tamanho_)
        throw EvqCobranca(QStringLiteral("Linha %1 do arquivo retorno tem %2 caracteres; o layout CNAB%3 tem %3 por "
                                         "linha. O arquivo não foi lido")
                              .arg(numero)
                              .arg(texto.size())
                              .arg(tamanho_));
    return Linha(texto, numero);
}

// Returns 240 or 400 when the header has that length or can be recognised as a shortened one, and
// otherwise its real length, which the callers refuse. A header of 394 characters that begins with
// the fixed return text gives 400.
qsizetype TamanhoDoLayout(const QString& header)
{
    const qsizetype tamanho = header.size();
    if (tamanho == 240 || tamanho == 400)
        return tamanho;
    // A header that lost its trailing blanks still tells its layout.
    const Linha l(header, 1);
    if (tamanho < 400 && tamanho >= 19 && l.ContemTexto(1, 19, u"02RETORNO01COBRANCA"))
        return 400;
    // Position 143 must be there because VerificarHeader240 reads it to tell a return from a
    // remittance.
    if (tamanho < 240 && tamanho >= 143 && l.Contem(4, 8, u"00000"))
        return 240;
    return tamanho;
}

// Clears the old titles before any check, so a refusal never leaves those of an earlier file in
// the charge.
bool LerPorTamanho(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& cnab240, const Leitor& cnab400)
{
    cobranca.Titulos.Clear();
    if (linhas.isEmpty())
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));

    const qsizetype tamanho = TamanhoDoLayout(linhas.first());
    const Leitor* leitor = nullptr;
    if (tamanho == 240) {
        cobranca.LayoutArquivo = laCNAB240;
        leitor = &cnab240;
    } else if (tamanho == 400) {
        cobranca.LayoutArquivo = laCNAB400;
        leitor = &cnab400;
    } else {
        // The layout is recorded before throwing, so that the charge also shows that the width was
        // not recognised. The message gives the header's real length.
        cobranca.LayoutArquivo = laOutro;
        throw EvqCobranca(QStringLiteral("Tamanho de registro inválido: %1").arg(linhas.first().size()));
    }
    // An empty Leitor stands for a layout that the bank's caller does not read.
    if (!*leitor)
        throw EvqCobranca(QStringLiteral("A leitura de arquivo de retorno não está disponível para o layout de %1 "
                                         "posições")
                              .arg(tamanho));

    // The reader fills this local list. If it throws halfway, the titles read so far go with it
    // and the charge keeps its empty list.
    TvqTituloList titulos;
    (*leitor)(cobranca, linhas, titulos);
    cobranca.Titulos = std::move(titulos);
    return true;
}

void RecusarBanco(const QString& codigo, const QString& nome)
{
    throw EvqCobranca(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(codigo, nome));
}

void VerificarTamanho(TvqCobranca& cobranca, const QStringList& linhas, int tamanho, qsizetype minimoLinhas)
{
    // At least one line is required even if the caller asks for 0, because linhas.first() follows.
    if (linhas.size() < std::max<qsizetype>(minimoLinhas, 1))
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    if (TamanhoDoLayout(linhas.first()) != tamanho) {
        cobranca.LayoutArquivo = laOutro;
        throw EvqCobranca(QStringLiteral("Tamanho de registro diferente de %1 bytes. Tamanho = %2 bytes")
                              .arg(tamanho)
                              .arg(linhas.first().size()));
    }
    // tamanho has to be 240 or 400: every value other than 240 is recorded as CNAB 400.
    cobranca.LayoutArquivo = tamanho == 240 ? laCNAB240 : laCNAB400;
}

void VerificarHeader240(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome)
{
    // Comes first so that a file of the wrong kind is reported as such before its bank is
    // compared. A remittance has "1" in position 143, as the bank 104 file header above shows, and
    // is refused here.
    if (header.Em(143) != u'2')
        throw EvqCobranca(cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (!header.Contem(1, 3, codigo))
        RecusarBanco(codigo, nome);
    if (header.Em(8) != u'0')
        throw EvqCobranca(QStringLiteral(
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));
}

void VerificarLote240(const Linha& lote)
{
    // One comparison covers the operation letter and the two digits after it. A remittance batch,
    // with "R" in position 9, does not pass.
    if (!lote.Contem(9, 11, u"T01"))
        throw EvqCobranca(QStringLiteral("Este não é um lote de retorno de cobrança"));
}

void VerificarHeader400(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome)
{
    // The number and the word at the start separate a return from a remittance, which begins with
    // "01REMESSA". The bank is compared only afterwards.
    if (!header.ContemTexto(1, 19, u"02RETORNO01COBRANCA"))
        throw EvqCobranca(cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    if (!header.Contem(77, 79, codigo))
        RecusarBanco(codigo, nome);
}

// Gives a bank that lacks a CNAB 240 reader something to pass as one, with a message that names
// the bank. The name is captured by value because the returned function outlives this call.
Leitor RecusaCnab240(const QString& nomeBanco)
{
    return [nomeBanco](TvqCobranca&, const QStringList&, TvqTituloList&) {
        throw EvqCobranca(QStringLiteral("A leitura de arquivo de retorno para o %1 não está está disponível para o "
                                         "layout laCNAB240")
                              .arg(nomeBanco));
    };
}

// Each entry of campos sends one range of the line to one member of the title, and members without
// an entry keep their values. Dates are read as six digits, so their ranges must be 6 wide. A new
// Destino needs a case here, or its entries have no effect.
void LerCampos(const Linha& l, TvqTitulo& t, std::initializer_list<CampoRetorno> campos)
{
    TvqContaBancaria& conta = t.Cedente.ContaBancaria;
    for (const CampoRetorno& c : campos) {
        switch (c.destino) {
        case Destino::SeuNumero: t.SeuNumero = l.Texto(c.de, c.ate); break;
        case Destino::NossoNumero: t.NossoNumero = l.Texto(c.de, c.ate); break;
        case Destino::NumeroDocumento: t.NumeroDocumento = l.Texto(c.de, c.ate); break;
        case Destino::Carteira: t.Carteira = l.Texto(c.de, c.ate); break;
        case Destino::CodigoCedente: t.Cedente.CodigoCedente = l.Texto(c.de, c.ate); break;
        case Destino::CodigoAgencia: conta.CodigoAgencia = l.Texto(c.de, c.ate); break;
        case Destino::DigitoAgencia: conta.DigitoAgencia = l.Texto(c.de, c.ate); break;
        case Destino::NumeroConta: conta.NumeroConta = l.Texto(c.de, c.ate); break;
        case Destino::DigitoConta: conta.DigitoConta = l.Texto(c.de, c.ate); break;
        case Destino::NomeSacado: t.Sacado.Nome = l.Texto(c.de, c.ate); break;
        case Destino::DataOcorrencia: t.DataOcorrencia = l.DataDDMMAA(c.de, c.ate, "data da ocorrência"); break;
        case Destino::DataCredito: t.DataCredito = l.DataDDMMAA(c.de, c.ate, "data do crédito"); break;
        case Destino::ValorDocumento: t.ValorDocumento = l.Centavos(c.de, c.ate, "valor do título"); break;
        case Destino::ValorDespesaCobranca: t.ValorDespesaCobranca = l.Centavos(c.de, c.ate, "tarifa"); break;
        case Destino::ValorOutrasDespesas: t.ValorOutrasDespesas = l.Centavos(c.de, c.ate, "outras despesas"); break;
        case Destino::ValorIOF: t.ValorIOF = l.Centavos(c.de, c.ate, "IOF"); break;
        case Destino::ValorAbatimento: t.ValorAbatimento = l.Centavos(c.de, c.ate, "abatimento"); break;
        case Destino::ValorDesconto: t.ValorDesconto = l.Centavos(c.de, c.ate, "desconto"); break;
        case Destino::ValorMoraJuros: t.ValorMoraJuros = l.Centavos(c.de, c.ate, "juros"); break;
        case Destino::ValorOutrosCreditos: t.ValorOutrosCreditos = l.Centavos(c.de, c.ate, "outros créditos"); break;
        case Destino::ValorPago: t.ValorPago = l.Centavos(c.de, c.ate, "valor pago"); break;
        }
    }
}

namespace {

// The first checks of a CNAB 400 return, in the bank's order, and its header line.
Linha abrirHeader400(TvqCobranca& cobranca, const QStringList& linhas, const Cabecalho400& cab, Cursor& cursor)
{
    using Verificacao = Cabecalho400::Verificacao;
    // Proxima takes a line unconditionally, so an empty file has to be refused before the cursor
    // is used.
    if (linhas.isEmpty())
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    // Whether the width is checked before or after the header text decides which message a file
    // with both problems gets, and that order is set per bank in cab.
    if (cab.verificacao == Verificacao::TamanhoECabecalho)
        VerificarTamanho(cobranca, linhas, 400, 1);
    const Linha header = cursor.Proxima();
    if (!header.ContemTexto(1, 19, u"02RETORNO01COBRANCA"))
        throw EvqCobranca(cobranca.NomeArquivo
                          + (cab.mensagemComLayout
                                 ? QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400")
                                 : QStringLiteral(" não é um arquivo de retorno de cobrança")));
    if (cab.verificacao == Verificacao::CabecalhoETamanho)
        VerificarTamanho(cobranca, linhas, 400, 1);
    // Compared last in either order, so the message about another bank appears only for a file
    // already recognised as a CNAB 400 return.
    if (!header.Contem(77, 79, cab.codigo))
        RecusarBanco(cab.codigo, cab.nome);
    return header;
}

} // namespace

// Reads returns whose details are described by fixed positions and a callback. The header yields
// one beneficiary that is copied into every title, then each record of type 1 becomes a title;
// other types are skipped without refusal.
void LerDetalhes400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos,
                    const Cabecalho400& cab, const LeitorDetalhe400& ler)
{
    Cursor cursor(linhas, 400);
    const Linha header = abrirHeader400(cobranca, linhas, cab, cursor);

    TvqCedente cedente;
    cedente.Nome = header.Texto(cab.nomeDe, 76);
    cedente.ContaBancaria.Banco.SetCodigo(cab.codigo);
    // A start of 0 in cab means that this header has no such field; numeroDe below follows the
    // same convention.
    if (cab.codigoCedenteDe > 0)
        cedente.CodigoCedente = header.Texto(cab.codigoCedenteDe, cab.codigoCedenteAte);
    cobranca.DataArquivo = QDateTime(header.DataDDMMAA(95, 100, "data do arquivo"), QTime(0, 0));
    if (cab.numeroDe > 0)
        cobranca.NumeroArquivo = static_cast<int>(header.Inteiro(cab.numeroDe, cab.numeroAte, "número do arquivo"));

    // Checks the end of the file before the first detail is read, so an incomplete file is
    // reported as incomplete rather than by an error in some detail.
    VerificarTrailer400(linhas);
    while (!cursor.Fim()) {
        const Linha l = cursor.Proxima();
        if (l.Em(1) != u'1')
            continue;
        TvqTitulo t;
        // The header's beneficiary goes in first and the detail's own registration type and number
        // overwrite its parts. ler runs after that and may replace any of it.
        t.Cedente = cedente;
        t.Cedente.TipoInscricao = InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(4, 17);
        t.LinhaRetorno = l.NumeroLinha();
        ler(l, t);
        // Every CNAB 400 record ends with its sequence number: a detail
        // shorter than that lost its end, even past the fields read above.
        if (l.Trecho(395, 400).size() < 6)
            l.Recusar(395, 400, "número sequencial", l.cortada());
        // Fills in the nature that ler left open. toRetornoOutrasOcorrencias is excepted because
        // AplicarOcorrencia gives an unknown code that type with an unknown nature, and
        // NaturezaDoTipo would turn it into ncInformacao.
        if (t.NaturezaOcorrencia == ncDesconhecida && t.TipoOcorrencia != toRetornoOutrasOcorrencias)
            t.NaturezaOcorrencia = NaturezaDoTipo(t.TipoOcorrencia);
        titulos.Adicionar(std::move(t));
    }
}

// Gives a reader the same protection as LerPorTamanho, but without choosing by width, so the
// reader has to check the file's size itself.
bool LerRetornoCompleto(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& leitor)
{
    cobranca.Titulos.Clear();
    TvqTituloList titulos;
    leitor(cobranca, linhas, titulos);
    cobranca.Titulos = std::move(titulos);
    return true;
}

bool LerRetorno400(TvqCobranca& cobranca, const QStringList& linhas, const Cabecalho400& cabecalho,
                   const LeitorDetalhe400& ler)
{
    // Capturing by reference works because the lambda is used only while LerRetornoCompleto runs,
    // when both arguments still exist.
    return LerRetornoCompleto(cobranca, linhas, [&cabecalho, &ler](TvqCobranca& c, const QStringList& l, TvqTituloList& t) {
        LerDetalhes400(c, l, t, cabecalho, ler);
    });
}

// Prepares a title with the parts that come from fixed positions 2 to 21 of a detail; the caller
// reads the rest.
TvqTitulo TituloDetalhe400(const Linha& l, const QString& nomeCedente, const QString& codigoBanco)
{
    TvqTitulo t;
    t.Cedente.TipoInscricao = InscricaoDe(l.Trecho(2, 3), u"01", u"02");
    t.Cedente.NumeroCPFCGC = l.Texto(4, 17);
    t.Cedente.Nome = nomeCedente;
    t.Cedente.ContaBancaria.Banco.SetCodigo(codigoBanco);
    t.Cedente.ContaBancaria.CodigoAgencia = l.Texto(18, 21);
    return t;
}

// Codes 15 and 46 carry a nature of their own, because their type alone would make them
// ncInformacao. The bound is written out, so a further row does not compile until the 38 is
// raised.
const OcorrenciaCodigo kOcorrenciasCnab240[38] = {
    {"02", toRetornoRegistroConfirmado},
    {"03", toRetornoRegistroRecusado},
    {"30", toRetornoRegistroRecusado},
    {"06", toRetornoLiquidado},
    {"17", toRetornoLiquidado},
    {"09", toRetornoBaixado},
    {"12", toRetornoRecebimentoInstrucaoConcederAbatimento},
    {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento},
    {"14", toRetornoRecebimentoInstrucaoAlterarVencimento},
    {"19", toRetornoRecebimentoInstrucaoProtestar},
    {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
    {"23", toRetornoEncaminhadoACartorio},
    {"24", toRetornoRetiradoDeCartorio},
    {"25", toRetornoProtestado},
    {"26", toRetornoComandoRecusado},
    {"27", toRetornoRecebimentoInstrucaoAlterarDados},
    {"28", toRetornoDebitoTarifas},
    {"36", toRetornoRecebimentoInstrucaoConcederDesconto},
    {"37", toRetornoRecebimentoInstrucaoCancelarDesconto},
    {"43", toRetornoProtestoOuSustacaoEstornado},
    {"44", toRetornoBaixaOuLiquidacaoEstornada},
    {"45", toRetornoDadosAlterados},
    // FEBRABAN's further codes, known but with no kind of their own.
    {"04", toRetornoOutrasOcorrencias},
    {"05", toRetornoOutrasOcorrencias},
    {"07", toRetornoOutrasOcorrencias},
    {"08", toRetornoOutrasOcorrencias},
    {"11", toRetornoOutrasOcorrencias},
    {"15", toRetornoOutrasOcorrencias, ncBaixa},
    {"29", toRetornoOutrasOcorrencias},
    {"33", toRetornoOutrasOcorrencias},
    {"34", toRetornoOutrasOcorrencias},
    {"35", toRetornoOutrasOcorrencias},
    {"38", toRetornoOutrasOcorrencias},
    {"39", toRetornoOutrasOcorrencias},
    {"40", toRetornoOutrasOcorrencias},
    {"41", toRetornoOutrasOcorrencias},
    {"42", toRetornoOutrasOcorrencias},
    {"46", toRetornoOutrasOcorrencias, ncProtesto},
};

// The same code means different things in the two tables: "02" confirms an entry in CNAB 240 and
// is a write-off here. A reader must pass the table of its own layout.
const OcorrenciaCodigo kOcorrenciasCnab400[27] = {
    {"01", toRetornoRegistroConfirmado},
    {"02", toRetornoBaixado},
    {"23", toRetornoBaixado},
    {"24", toRetornoBaixado},
    {"03", toRetornoAbatimentoConcedido},
    {"04", toRetornoAbatimentoCancelado},
    {"05", toRetornoVencimentoAlterado},
    {"06", toRetornoDadosAlterados},
    {"07", toRetornoDadosAlterados},
    {"08", toRetornoDadosAlterados},
    {"09", toRetornoDadosAlterados},
    {"10", toRetornoDadosAlterados},
    {"11", toRetornoDadosAlterados},
    {"12", toRetornoDadosAlterados},
    {"30", toRetornoDadosAlterados},
    {"20", toRetornoTituloEmSer},
    {"21", toRetornoLiquidado},
    {"22", toRetornoLiquidado},
    {"25", toRetornoProtestado},
    {"26", toRetornoEncaminhadoACartorio},
    {"27", toRetornoProtestoSustado},
    {"28", toRetornoProtestoOuSustacaoEstornado},
    {"29", toRetornoProtestoOuSustacaoEstornado},
    {"31", toRetornoDebitoTarifas},
    {"32", toRetornoDebitoTarifas},
    {"33", toRetornoBaixaOuLiquidacaoEstornada},
    {"99", toRetornoRegistroRecusado},
};

// Compares the whole code, so "2" does not find "02". An unknown code gives an empty string, which
// TextosDosPares leaves out.
QString TextoDoCodigo(std::span<const TextoCodigo> tabela, QStringView codigo)
{
    for (const TextoCodigo& t : tabela)
        if (codigo == QLatin1String(t.codigo))
            return QString::fromUtf8(t.texto);
    return {};
}

TTipoOcorrencia TipoDoCodigo(std::span<const OcorrenciaCodigo> tabela, QStringView codigo)
{
    for (const OcorrenciaCodigo& o : tabela)
        if (codigo == QLatin1String(o.codigo))
            return o.tipo;
    // An unknown code gets the same type as the known codes listed under it. Where the difference
    // matters, AplicarOcorrencia keeps it in the nature.
    return toRetornoOutrasOcorrencias;
}

// Groups the detailed types into a few natures, so that callers need not list them. It is used
// where neither the table nor the bank's reader gave a nature.
TNaturezaOcorrencia NaturezaDoTipo(TTipoOcorrencia tipo)
{
    switch (tipo) {
    case toRetornoRegistroConfirmado:
        return ncEntrada;
    case toRetornoRegistroRecusado:
    case toRetornoComandoRecusado:
    case toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente:
        return ncRecusa;
    case toRetornoLiquidado:
    case toRetornoLiquidadoEmCartorio:
    case toRetornoLiquidadoParcialmente:
    case toRetornoLiquidadoSaldoRestante:
    case toRetornoLiquidadoSemRegistro:
    case toRetornoLiquidadoPorConta:
        return ncLiquidacao;
    case toRetornoBaixaSolicitada:
    case toRetornoBaixado:
    case toRetornoBaixadoPorDevolucao:
    case toRetornoBaixadoFrancoPagamento:
    case toRetornoBaixaPorProtesto:
    case toRetornoRecebimentoInstrucaoBaixar:
        return ncBaixa;
    case toRetornoRecebimentoInstrucaoProtestar:
    case toRetornoProtestado:
    case toRetornoRecebimentoInstrucaoSustarProtesto:
    case toRetornoProtestoSustado:
    case toRetornoEncaminhadoACartorio:
    case toRetornoRetiradoDeCartorio:
    case toRetornoProtestoOuSustacaoEstornado:
        return ncProtesto;
    case toRetornoDebitoTarifas:
    case toRetornoDespesasProtesto:
    case toRetornoDespesasSustacaoProtesto:
    case toRetornoDebitoCustasAntecipadas:
    case toRetornoCustasCartorioDistribuidor:
    case toRetornoCustasEdital:
    case toRetornoManutencaoTituloVencido:
        return ncTarifa;
    case toRetornoTituloEmSer:
    case toRetornoAcertoDepositaria:
    // A reversal counts as information, not as a payment or a write-off, although its name
    // mentions both.
    case toRetornoBaixaOuLiquidacaoEstornada:
    case toRetornoDebitoEmConta:
    case toRetornoOutrasOcorrencias:
        return ncInformacao;
    default:
        // Depends on the order of the enum: a type from toRetornoRegistroConfirmado onwards that
        // has no case above counts as a change, and one before it as unknown. A new return type
        // therefore becomes ncAlteracao unless it gets a case.
        return tipo >= toRetornoRegistroConfirmado ? ncAlteracao : ncDesconhecida;
    }
}

// Sets the original code, type and nature together, and the first matching row decides.
void AplicarOcorrencia(std::span<const OcorrenciaCodigo> tabela, const QString& codigo, TvqTitulo& t)
{
    t.OcorrenciaOriginal = codigo;
    for (const OcorrenciaCodigo& o : tabela) {
        if (codigo == QLatin1String(o.codigo)) {
            t.TipoOcorrencia = o.tipo;
            // The row's own nature wins over the one derived from the type: code 15 of the CNAB
            // 240 table has the type toRetornoOutrasOcorrencias but stays ncBaixa.
            t.NaturezaOcorrencia = o.natureza != ncDesconhecida ? o.natureza : NaturezaDoTipo(o.tipo);
            return;
        }
    }
    // An unknown code does not stop the reading. It differs from the known "other" codes by its
    // unknown nature, and a description already read from the bank is kept; otherwise code 77
    // would read "77-Ocorrência desconhecida".
    t.TipoOcorrencia = toRetornoOutrasOcorrencias;
    t.NaturezaOcorrencia = ncDesconhecida;
    if (t.DescricaoOcorrenciaOriginal.isEmpty())
        t.DescricaoOcorrenciaOriginal = QStringLiteral("%1-Ocorrência desconhecida").arg(codigo);
}

namespace {

// Serves refusals that concern the order or completeness of records, where no single field is to
// blame. The text comes without its final sentence, which is added here.
[[noreturn]] void recusarArquivo(const QString& texto)
{
    throw EvqCobranca(texto + QStringLiteral(". O arquivo não foi lido"));
}

} // namespace

// Looks only at the first character of the lines and at the last line's count. linhas must not be
// empty, since the last line is taken by index.
void VerificarTrailer400(const QStringList& linhas)
{
    const int n = static_cast<int>(linhas.size());
    for (int i = 1; i < n - 1; ++i)
        if (linhas.at(i).startsWith(u'9'))
            recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: registro trailer (tipo 9) antes do fim do arquivo, "
                                          "seguido de %2 linha(s)")
                               .arg(i + 1)
                               .arg(n - 1 - i));
    const Linha trailer(linhas.at(n - 1), n);
    // A file of one line has only its header, so it is incomplete whatever its first character is.
    if (n < 2 || trailer.Em(1) != u'9')
        recusarArquivo(QStringLiteral("O arquivo retorno termina na linha %1 sem o registro trailer (tipo 9); o arquivo "
                                      "está incompleto")
                           .arg(n));
    // The trailer's own sequence number equals the number of lines, header and trailer included:
    // three details need 000005.
    const qint64 contados = trailer.Inteiro(395, 400, "número sequencial do trailer");
    if (contados != n)
        trailer.Recusar(395, 400, "número sequencial do trailer",
                        QStringLiteral("o trailer conta %1 registros e o arquivo tem %2").arg(contados).arg(n));
}

// Reads a CNAB 400 return by its layout table. Unlike LerDetalhes400 it must recognise every line,
// refuses types the table lacks, and checks the trailer's sums when it reaches the trailer.
void LerArquivo400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos, const Leitura400& leitura)
{
    const Cabecalho400& cab = leitura.cabecalho;
    Cursor cursor(linhas, 400);
    const Linha header = abrirHeader400(cobranca, linhas, cab, cursor);

    const Layout& layout = *leitura.layout;
    TvqCedente cedente;
    cedente.ContaBancaria.Banco.SetCodigo(cab.codigo);
    leitura.lerHeader(header, cobranca, cedente);

    // The record kind of every line read, for the trailer's counts.
    const auto indice = [&layout](const Registro* r) { return r ? static_cast<int>(r - layout.registros.data()) : -1; };
    std::vector<int> tipos;
    tipos.reserve(linhas.size());
    // The header is entered too, so that tipos[i] belongs to linhas[i] when the totals are
    // checked.
    tipos.push_back(indice(layout_cnab::IdentificarRegistro(layout, header.Trecho(1, 400))));

    bool fechado = false;
    while (!cursor.Fim()) {
        const Linha l = cursor.Proxima();
        if (fechado)
            recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: há registros depois do trailer").arg(l.NumeroLinha()));
        const Registro* r = layout_cnab::IdentificarRegistro(layout, l.Trecho(1, 400));
        tipos.push_back(indice(r));
        // The header was consumed before the loop, so a second one is as much out of place as an
        // unknown type.
        if (!r || r->papel == layout_cnab::Papel::HeaderArquivo)
            recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: registro do tipo \"%2\", que o layout %3 não prevê")
                               .arg(l.NumeroLinha())
                               .arg(l.Trecho(1, 1))
                               .arg(layout.nome));
        // Precedes every field access for this record, so that a cut line is reported as cut.
        l.VerificarFim(*r, 400);
        if (r->papel == layout_cnab::Papel::TrailerArquivo) {
            fechado = true;
            const qint64 contados = l.Numero(layout_retorno::CampoDe(*r, "número sequencial"));
            // The trailer is the last record, so its line number is the number of records in the
            // file.
            if (contados != l.NumeroLinha())
                l.Recusar(layout_retorno::CampoDe(*r, "número sequencial"),
                          QStringLiteral("o trailer conta %1 registros e o arquivo tem %2").arg(contados).arg(l.NumeroLinha()));
            // The trailer's further counts and sums, as the layout table gives them.
            for (const layout_cnab::Totalizacao& total : r->totais)
                if (const Campo* campo = r->CampoPorNome(total.campo))
                    l.Numero(*campo);
            const std::vector<layout_cnab::Divergencia> divergencias =
                layout_cnab::ConferirTotais(layout, linhas, tipos, l.NumeroLinha() - 1);
            // Only the first divergence is reported, since one is enough to refuse the file.
            if (!divergencias.empty()) {
                const layout_cnab::Divergencia& d = divergencias.front();
                l.Recusar(*d.campo, QStringLiteral("o trailer informa %1 e o arquivo tem %2 (%3)")
                                        .arg(d.informado)
                                        .arg(d.apurado)
                                        .arg(d.descricao));
            }
            continue;
        }
        // Records that are not titles have already been identified and checked for their length;
        // they only don't produce a title.
        if (!leitura.ehTitulo(*r))
            continue;
        TvqTitulo t;
        t.Cedente = cedente;
        t.LinhaRetorno = l.NumeroLinha();
        leitura.lerDetalhe(l, *r, t);
        titulos.Adicionar(std::move(t));
    }
    // Reached when the lines run out first, which is how a file cut between two records shows
    // itself.
    if (!fechado)
        recusarArquivo(QStringLiteral("O arquivo retorno termina na linha %1 sem o registro trailer (tipo 9); o arquivo "
                                      "está incompleto")
                           .arg(linhas.size()));
}

// Walks the file as a sequence of batches in which each title is a segment T followed directly by
// its segment U. loteAberto, pendente and fechado hold the place in that sequence, and each record
// type is accepted only in the states that allow it.
void LerArquivo240(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos, const Leitura240& leitura)
{
    VerificarTamanho(cobranca, linhas, 240, leitura.minimoLinhas);
    Cursor cursor(linhas, 240);
    const Linha header = cursor.Proxima();
    VerificarHeader240(cobranca, header, leitura.codigo, leitura.nome);
    if (cursor.Fim())
        throw EvqCobranca(QStringLiteral("Este não é um lote de retorno de cobrança"));
    // The first batch header is read before the loop because lerHeaders needs both headers to fill
    // in the beneficiary that the titles copy.
    const Linha primeiroLote = cursor.Proxima();
    VerificarLote240(primeiroLote);

    const Layout& layout = *leitura.layout;
    // Looked up once before the loop, as every line would otherwise repeat the search by name.
    const Registro& registroU = layout_retorno::RegistroDe(layout, "segmento U");
    const Registro& trailerLote = layout_retorno::RegistroDe(layout, "trailer de lote");
    const Registro& trailerArquivo = layout_retorno::RegistroDe(layout, "trailer de arquivo");
    const Registro& outro = layout_retorno::RegistroDe(layout, "outro segmento");
    const Campo& registrosLote = layout_retorno::CampoDe(trailerLote, "quantidade de registros do lote");
    const Campo& lotesArquivo = layout_retorno::CampoDe(trailerArquivo, "quantidade de lotes");
    const Campo& registrosArquivo = layout_retorno::CampoDe(trailerArquivo, "quantidade de registros");

    TvqCedente cedente;
    cedente.ContaBancaria.Banco.SetCodigo(leitura.codigo);
    leitura.lerHeaders(header, primeiroLote, cobranca, cedente);

    // Holds the title between its T and its U. It has a value exactly while a T waits to be
    // completed.
    std::optional<TvqTitulo> pendente;
    // Both counters start at 1 because the first batch and its header record have already been
    // read.
    int lotes = 1;
    int noLote = 1;
    bool loteAberto = true;
    bool fechado = false;
    // Reads the line number of the waiting T, so it may be called only while pendente has a value.
    const auto semU = [&pendente] {
        recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: segmento T sem o segmento U que o completa")
                           .arg(pendente->LinhaRetorno));
    };
    while (!cursor.Fim()) {
        const Linha l = cursor.Proxima();
        if (fechado)
            recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: há registros depois do trailer de arquivo")
                               .arg(l.NumeroLinha()));
        const QChar tipo = l.Em(8);
        if (tipo == u'3') {
            if (!loteAberto)
                recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: detalhe fora de um lote").arg(l.NumeroLinha()));
            ++noLote;
            const QChar segmento = l.Em(14);
            if (segmento == u'T') {
                // A second T means that the previous title never got its amounts and dates.
                if (pendente)
                    semU();
                // The layout's T record is chosen per line, since leitura may tell variants apart
                // by their contents.
                const Registro& r = leitura.registroT(l);
                l.VerificarFim(r, 240);
                pendente.emplace();
                pendente->Cedente = cedente;
                pendente->LinhaRetorno = l.NumeroLinha();
                leitura.lerT(l, r, *pendente);
            } else if (segmento == u'U') {
                if (!pendente)
                    recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: segmento U sem o segmento T do seu título")
                                       .arg(l.NumeroLinha()));
                l.VerificarFim(registroU, 240);
                leitura.lerU(l, registroU, *pendente);
                titulos.Adicionar(std::move(*pendente));
                // Moving the title out leaves the optional with a value, so without the reset the
                // next T would be refused as if this U were missing.
                pendente.reset();
            } else {
                // Another segment may stand between titles but not between a T and its U. It is
                // counted and checked for its length, and its contents are not used.
                if (pendente)
                    semU();
                l.VerificarFim(outro, 240);
            }
        } else if (tipo == u'5') {
            if (!loteAberto)
                recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: trailer de lote sem lote aberto").arg(l.NumeroLinha()));
            if (pendente)
                semU();
            l.VerificarFim(trailerLote, 240);
            // The batch's count includes its header and trailer, so the trailer is added before
            // comparing: two titles give 1 + 4 + 1 = 6.
            ++noLote;
            const qint64 contados = l.Numero(registrosLote);
            if (contados != noLote)
                l.Recusar(registrosLote, QStringLiteral("o trailer do lote conta %1 registros e o lote tem %2").arg(contados).arg(noLote));
            loteAberto = false;
        } else if (tipo == u'1') {
            if (loteAberto)
                recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: novo lote sem o trailer do lote anterior")
                                   .arg(l.NumeroLinha()));
            VerificarLote240(l);
            loteAberto = true;
            // The new header is the first record of its batch, as with the first batch before the
            // loop.
            noLote = 1;
            ++lotes;
        } else if (tipo == u'9') {
            // Each batch must have agreed with its own trailer before the file's totals are
            // compared; the tolerance for the record count below relies on that.
            if (loteAberto)
                recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: trailer de arquivo com um lote sem trailer")
                                   .arg(l.NumeroLinha()));
            l.VerificarFim(trailerArquivo, 240);
            const qint64 contados = l.Numero(lotesArquivo);
            if (contados != lotes)
                l.Recusar(lotesArquivo, QStringLiteral("o trailer conta %1 lotes e o arquivo tem %2").arg(contados).arg(lotes));
            // For a file of 10 lines, 10 is accepted, 8 is accepted with a warning because the
            // file header and trailer were left out, and anything else is refused.
            const qint64 registros = l.Numero(registrosArquivo);
            // Some banks count only the batches' records there; each batch
            // agreed with its own trailer, so the file is whole.
            if (registros == l.NumeroLinha() - 2)
                AvisarCobranca(QStringLiteral("Linha %1 do arquivo retorno, campo %2: o trailer do arquivo conta %3 "
                                              "registros, os dos lotes, e o arquivo tem %4 com o header e o trailer. "
                                              "Cada lote confere com o seu trailer e o arquivo foi lido")
                                   .arg(l.NumeroLinha())
                                   .arg(registrosArquivo.nome)
                                   .arg(registros)
                                   .arg(l.NumeroLinha()));
            else if (registros != l.NumeroLinha())
                l.Recusar(registrosArquivo,
                          QStringLiteral("o trailer conta %1 registros e o arquivo tem %2").arg(registros).arg(l.NumeroLinha()));
            fechado = true;
        } else {
            recusarArquivo(QStringLiteral("Linha %1 do arquivo retorno: registro do tipo \"%2\", que o layout %3 não prevê")
                               .arg(l.NumeroLinha())
                               .arg(QString(tipo))
                               .arg(layout.nome));
        }
    }
    // Tested before the missing trailer, because a file that ends after a T lacks both and this
    // message names the line of the incomplete title.
    if (pendente)
        semU();
    if (!fechado)
        recusarArquivo(QStringLiteral("O arquivo retorno termina na linha %1 sem o trailer de arquivo (registro tipo 9); o "
                                      "arquivo está incompleto")
                           .arg(linhas.size()));
}

// Completes the title that segment T began, so it sets only amounts and dates. The fields are
// looked up by name, and the names here must be those of the layout table.
void LerSegmentoU(const Linha& l, const Registro& r, TvqTitulo& t)
{
    using layout_retorno::CampoDe;
    t.ValorMoraJuros = l.Valor(CampoDe(r, "juros, multa e encargos"));
    t.ValorDesconto = l.Valor(CampoDe(r, "desconto"));
    t.ValorAbatimento = l.Valor(CampoDe(r, "abatimento"));
    t.ValorIOF = l.Valor(CampoDe(r, "IOF"));
    t.ValorPago = l.Valor(CampoDe(r, "valor pago"));
    t.ValorOutrasDespesas = l.Valor(CampoDe(r, "outras despesas"));
    t.ValorOutrosCreditos = l.Valor(CampoDe(r, "outros créditos"));
    t.DataOcorrencia = l.Data(CampoDe(r, "data da ocorrência"));
    t.DataCredito = l.Data(CampoDe(r, "data do crédito"));
}

QStringList TextosDosPares(const Linha& l, int de, int ate, const char* campo, std::span<const TextoCodigo> tabela)
{
    QStringList textos;
    // Takes two positions at a time, so the range should have an even width. Blank pairs may stand
    // anywhere: "01  05" yields the codes 01 and 05.
    for (int p = de; p < ate; p += 2) {
        const QChar a = l.Em(p);
        const QChar b = l.Em(p + 1);
        if (a == u' ' && b == u' ')
            continue;
        // A pair with only one digit, such as "1 ", is refused and not skipped, because it
        // suggests that the list is shifted.
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
            l.Recusar(de, ate, campo, QStringLiteral("\"%1\" não é uma lista de códigos de dois dígitos").arg(l.Trecho(de, ate)));
        const QChar par[] = {a, b};
        const QString texto = TextoDoCodigo(tabela, QString(par, 2));
        // A well-formed code that the table lacks adds nothing to the list and does not stop the
        // reading.
        if (!texto.isEmpty())
            textos.append(texto);
    }
    return textos;
}

// The caller supplies both codes, so layouts that write them differently can share this. The
// comparison is exact, and a blank or cut field gives tiOutro without refusing the line.
TTipoInscricao InscricaoDe(QStringView valor, QStringView fisica, QStringView juridica)
{
    if (valor == fisica)
        return tiPessoaFisica;
    if (valor == juridica)
        return tiPessoaJuridica;
    return tiOutro;
}

} // namespace retorno
