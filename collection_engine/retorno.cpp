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

QString Linha::Codigo(int de, int ate, const char* campo) const
{
    const QString codigo = Texto(de, ate);
    for (QChar c : codigo)
        if (c < u'0' || c > u'9')
            Recusar(de, ate, campo, QStringLiteral("\"%1\" não é um código").arg(Trecho(de, ate)));
    return codigo;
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

Leitor RecusaCnab240(const QString& nomeBanco)
{
    return [nomeBanco](TvqCobranca&, const QStringList&, TvqTituloList&) {
        throw EvqCobranca(QStringLiteral("A leitura de arquivo de retorno para o %1 não está está disponível para o "
                                         "layout laCNAB240")
                              .arg(nomeBanco));
    };
}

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
        }
    }
}

void LerDetalhes400(TvqCobranca& cobranca, const QStringList& linhas, TvqTituloList& titulos,
                    const Cabecalho400& cab, const LeitorDetalhe400& ler)
{
    using Verificacao = Cabecalho400::Verificacao;
    if (linhas.isEmpty())
        throw EvqCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    if (cab.verificacao == Verificacao::TamanhoECabecalho)
        VerificarTamanho(cobranca, linhas, 400, 1);
    Cursor cursor(linhas, 400);
    const Linha header = cursor.Proxima();
    if (!header.Contem(1, 19, u"02RETORNO01COBRANCA"))
        throw EvqCobranca(cobranca.NomeArquivo
                          + (cab.mensagemComLayout
                                 ? QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400")
                                 : QStringLiteral(" não é um arquivo de retorno de cobrança")));
    if (cab.verificacao == Verificacao::CabecalhoETamanho)
        VerificarTamanho(cobranca, linhas, 400, 1);
    if (!header.Contem(77, 79, cab.codigo))
        RecusarBanco(cab.codigo, cab.nome);

    TvqCedente cedente;
    cedente.Nome = header.Texto(cab.nomeDe, 76);
    cedente.ContaBancaria.Banco.SetCodigo(cab.codigo);
    if (cab.codigoCedenteDe > 0)
        cedente.CodigoCedente = header.Texto(cab.codigoCedenteDe, cab.codigoCedenteAte);
    cobranca.DataArquivo = QDateTime(header.DataDDMMAA(95, 100, "data do arquivo"), QTime(0, 0));
    if (cab.numeroDe > 0)
        cobranca.NumeroArquivo = static_cast<int>(header.Inteiro(cab.numeroDe, cab.numeroAte, "número do arquivo"));

    while (!cursor.Fim()) {
        const Linha l = cursor.Proxima();
        if (l.Em(1) != u'1')
            continue;
        TvqTitulo t;
        t.Cedente = cedente;
        t.Cedente.TipoInscricao = InscricaoDe(l.Trecho(2, 3), u"01", u"02");
        t.Cedente.NumeroCPFCGC = l.Texto(4, 17);
        ler(l, t);
        titulos.Adicionar(std::move(t));
    }
}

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
    return LerRetornoCompleto(cobranca, linhas, [&cabecalho, &ler](TvqCobranca& c, const QStringList& l, TvqTituloList& t) {
        LerDetalhes400(c, l, t, cabecalho, ler);
    });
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

QStringList TextosDosPares(const Linha& l, int de, int ate, const char* campo, std::span<const TextoCodigo> tabela)
{
    QStringList textos;
    for (int p = de; p < ate; p += 2) {
        const QChar a = l.Em(p);
        const QChar b = l.Em(p + 1);
        if (a == u' ' && b == u' ')
            continue;
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
            l.Recusar(de, ate, campo, QStringLiteral("\"%1\" não é uma lista de códigos de dois dígitos").arg(l.Trecho(de, ate)));
        const QChar par[] = {a, b};
        const QString texto = TextoDoCodigo(tabela, QString(par, 2));
        if (!texto.isEmpty())
            textos.append(texto);
    }
    return textos;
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
