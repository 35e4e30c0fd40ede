#include "collection_engine/retorno.h"

#include <optional>

namespace retorno {

QChar Linha::Em(int posicao) const
{
    return posicao >= 1 && posicao <= texto_.size() ? texto_.at(posicao - 1) : QChar(u' ');
}

QStringView Linha::Trecho(int de, int ate) const
{
    if (de > texto_.size())
        return {};
    return texto_.mid(de - 1, std::min<qsizetype>(ate, texto_.size()) - de + 1);
}

bool Linha::Contem(int de, int ate, QStringView esperado) const
{
    const QStringView trecho = Trecho(de, ate);
    if (esperado.size() != ate - de + 1 || !esperado.startsWith(trecho))
        return false;
    for (QChar c : esperado.mid(trecho.size()))
        if (c != u' ')
            return false;
    return true;
}

QString Linha::Texto(int de, int ate) const
{
    return Trecho(de, ate).trimmed().toString();
}

void Linha::Recusar(int de, int ate, const char* campo, const QString& problema) const
{
    throw EvqCobranca(QStringLiteral("Linha %1 do arquivo retorno, campo %2 (posições %3 a %4): %5. O arquivo não foi lido")
                          .arg(numero_)
                          .arg(QString::fromUtf8(campo))
                          .arg(de)
                          .arg(ate)
                          .arg(problema));
}

qint64 Linha::Inteiro(int de, int ate, const char* campo) const
{
    const QStringView valor = Trecho(de, ate).trimmed();
    qint64 n = 0;
    for (QChar c : valor) {
        if (c < u'0' || c > u'9')
            Recusar(de, ate, campo, QStringLiteral("\"%1\" não é um número").arg(Trecho(de, ate)));
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QDate Linha::data(int de, int ate, const char* campo, bool quatroDigitosAno) const
{
    const QStringView valor = Trecho(de, ate).trimmed();
    bool zeros = true;
    for (QChar c : valor)
        zeros = zeros && c == u'0';
    if (zeros)
        return {};
    const qint64 n = Inteiro(de, ate, campo);
    const int largura = quatroDigitosAno ? 8 : 6;
    if (valor.size() != largura)
        Recusar(de, ate, campo, QStringLiteral("\"%1\" não é uma data").arg(Trecho(de, ate)));
    const int divisorAno = quatroDigitosAno ? 10000 : 100;
    const int dia = static_cast<int>(n / (100 * divisorAno));
    const int mes = static_cast<int>(n / divisorAno % 100);
    int ano = static_cast<int>(n % divisorAno);
    if (!quatroDigitosAno)
        ano += ano > 69 ? 1900 : 2000;
    const QDate d(ano, mes, dia);
    if (!d.isValid())
        Recusar(de, ate, campo, QStringLiteral("\"%1\" não é uma data válida").arg(Trecho(de, ate)));
    return d;
}

QDate Linha::DataDDMMAAAA(int de, int ate, const char* campo) const
{
    return data(de, ate, campo, true);
}

QDate Linha::DataDDMMAA(int de, int ate, const char* campo) const
{
    return data(de, ate, campo, false);
}

Linha Cursor::Proxima()
{
    const QString& texto = linhas_.at(indice_++);
    const int numero = static_cast<int>(indice_);
    if (texto.size() > tamanho_)
        throw EvqCobranca(QStringLiteral("Linha %1 do arquivo retorno tem %2 caracteres; o layout CNAB%3 tem %3 por "
                                         "linha. O arquivo não foi lido")
                              .arg(numero)
                              .arg(texto.size())
                              .arg(tamanho_));
    return Linha(texto, numero);
}

bool LerPorTamanho(TvqCobranca& cobranca, const QStringList& linhas, const Leitor& cnab240, const Leitor& cnab400)
{
    cobranca.Titulos.Clear();
    if (linhas.isEmpty())
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));

    const qsizetype tamanho = linhas.first().size();
    const Leitor* leitor = nullptr;
    if (tamanho == 240) {
        cobranca.LayoutArquivo = laCNAB240;
        leitor = &cnab240;
    } else if (tamanho == 400) {
        cobranca.LayoutArquivo = laCNAB400;
        leitor = &cnab400;
    } else {
        cobranca.LayoutArquivo = laOutro;
        throw EvqCobranca(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
    }
    if (!*leitor)
        return true;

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
    if (linhas.size() < std::max<qsizetype>(minimoLinhas, 1))
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    if (linhas.first().size() != tamanho) {
        cobranca.LayoutArquivo = laOutro;
        throw EvqCobranca(QStringLiteral("Tamanho de registro diferente de %1 bytes. Tamanho = %2 bytes")
                              .arg(tamanho)
                              .arg(linhas.first().size()));
    }
    cobranca.LayoutArquivo = tamanho == 240 ? laCNAB240 : laCNAB400;
}

void VerificarHeader240(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome)
{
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
    if (!lote.Contem(9, 11, u"T01"))
        throw EvqCobranca(QStringLiteral("Este não é um lote de retorno de cobrança"));
}

void VerificarHeader400(const TvqCobranca& cobranca, const Linha& header, const QString& codigo, const QString& nome)
{
    if (!header.Contem(1, 19, u"02RETORNO01COBRANCA"))
        throw EvqCobranca(cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
    if (!header.Contem(77, 79, codigo))
        RecusarBanco(codigo, nome);
}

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

void LerSegmentosTU(Cursor& cursor, TvqTituloList& titulos, const std::function<TvqTitulo()>& novo,
                    const LeitorSegmento& lerT, const LeitorSegmento& lerU)
{
    std::optional<TvqTitulo> pendente;
    const auto concluir = [&pendente, &titulos] {
        if (pendente) {
            titulos.Adicionar(std::move(*pendente));
            pendente.reset();
        }
    };
    while (!cursor.Fim()) {
        const Linha l = cursor.Proxima();
        if (l.Em(8) != u'3')
            continue;
        if (l.Em(14) == u'T') {
            concluir();
            pendente.emplace(novo());
            lerT(l, *pendente);
        } else if (l.Em(14) == u'U' && pendente) {
            lerU(l, *pendente);
            concluir();
        }
    }
    concluir();
}

void LerSegmentoU(const Linha& l, TvqTitulo& t)
{
    t.ValorMoraJuros = l.Centavos(18, 32, "juros");
    t.ValorDesconto = l.Centavos(33, 47, "desconto");
    t.ValorAbatimento = l.Centavos(48, 62, "abatimento");
    t.ValorIOF = l.Centavos(63, 77, "IOF");
    t.ValorOutrasDespesas = l.Centavos(108, 122, "outras despesas");
    t.ValorOutrosCreditos = l.Centavos(123, 137, "outros créditos");
    t.DataOcorrencia = l.DataDDMMAAAA(138, 145, "data da ocorrência");
    t.DataCredito = l.DataDDMMAAAA(146, 153, "data do crédito");
}

const OcorrenciaCodigo kOcorrenciasCnab240[22] = {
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
};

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
    return toRetornoOutrasOcorrencias;
}

TTipoInscricao InscricaoDe(QStringView valor, QStringView fisica, QStringView juridica)
{
    if (valor == fisica)
        return tiPessoaFisica;
    if (valor == juridica)
        return tiPessoaJuridica;
    return tiOutro;
}

} // namespace retorno
