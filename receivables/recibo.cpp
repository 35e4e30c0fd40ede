#include "receivables/recibo.h"

#include "receivables/regras_receber.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/cp1252.h"
#include "treasury/cheques_comum.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace {

// Every run of underscores takes the next value, in the order 1 to 20.
const char* const ModeloReciboPadrao =
    "______________________________________________________________________\n"
    "CNPJ: __________________   I.E.: __________________\n"
    "______________________________________________________________________\n"
    "CEP: __________   ________________________________________\n"
    "Fone: ____________________\n"
    "\n"
    "                                 RECIBO\n"
    "\n"
    "Recebi(emos) de: ______________________________________________________\n"
    "Valor R$: ____________________\n"
    "Endereco: ______________________________________________________________________\n"
    "A importancia de: ______________________________________________________________________\n"
    "__________________________________________________________________________________________\n"
    "Referente: __________________________________________________\n"
    "Obs.: _______________________________________________________________\n"
    "      _______________________________________________________________\n"
    "      _______________________________________________________________\n"
    "      _______________________________________________________________\n"
    "\n"
    "__________________________________________, __________\n"
    "\n"
    "                                      ____________________________________\n"
    "                                                   Emitente\n";

} // namespace

EmpresaRecibo EmpresaReciboAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    return {p.texto(C::INSTITUICAO), p.texto(C::CNPJ),   p.texto(C::IE),     p.texto(C::ENDERECO),
            p.texto(C::CEP),         p.texto(C::CIDADE), p.texto(C::ESTADO), p.texto(C::FONE)};
}

int ProximoNumeroRecibo(db::Transaction& tr) { return ProximoNumeroEmpresa(tr, QStringLiteral("RECIBO")); }

namespace {

DadosRecibo dadosReciboDaLinha(db::Query& q)
{
    DadosRecibo r;
    r.numero = q.field("NUMERO").asInt();
    r.cliente = q.field("CLIENTE").asInt();
    r.nomeCliente = q.field("NOME_CLIENTE").asString();
    r.enderecoCliente = q.field("ENDERECO_CLIENTE").asString();
    r.cidadeCliente = q.field("CIDADE_CLIENTE").asString();
    r.estadoCliente = q.field("ESTADO_CLIENTE").asString();
    r.emissao = q.field("EMISSAO").asDate();
    r.vencimento = q.field("VENCIMENTO").asDate();
    r.valor = q.field("VALOR").asDouble();
    r.referencia = q.field("REFERENCIA").asString();
    r.observacao = q.field("OBSERVACAO").asString();
    return r;
}

} // namespace

std::optional<DadosRecibo> LerRecibo(db::Transaction& tr, int numero)
{
    return LerLinhaEmpresa(tr, QStringLiteral("SELECT * FROM RECIBO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
                           numero, dadosReciboDaLinha);
}

QStringList ValoresRecibo(const DadosRecibo& r, const EmpresaRecibo& e)
{
    EscreverValorExtensoCheque(r.valor);
    return {e.instituicao,
            e.cnpj,
            e.ie,
            e.endereco,
            e.cep,
            e.cidade + QStringLiteral(" - ") + e.estado,
            e.fone,
            r.nomeCliente,
            FormatarValorReceber(r.valor),
            r.enderecoCliente,
            ExtensoLinha1,
            ExtensoLinha2,
            r.referencia.left(50),
            r.observacao.mid(0, 63),
            r.observacao.mid(63, 63),
            r.observacao.mid(126, 63),
            r.observacao.mid(189, 63),
            e.cidade,
            r.emissao.toString(QStringLiteral("dd/MM/yyyy")),
            QString(36, QLatin1Char('_'))};
}

QString CaminhoModeloRecibo(const QString& pastaServidor)
{
    return QDir(pastaServidor).filePath(QStringLiteral("docs/recibo.kvp"));
}

bool InstalarModeloRecibo(const QString& pastaServidor)
{
    return InstalarModeloImpressao(CaminhoModeloRecibo(pastaServidor), QString::fromUtf8(ModeloReciboPadrao));
}

bool ImprimirReciboTexto(const DadosRecibo& r, const EmpresaRecibo& e, int copias, const QString& caminhoModelo,
                         const QString& porta)
{
    if (copias <= 0)
        return false;
    // A missing template is told once (the shared loader would add the
    // engine-error box) and written to the error log.
    if (!QFileInfo::exists(caminhoModelo)) {
        GravarLogErro(QStringLiteral("Arquivo de impressão inexistente.: ") + caminhoModelo);
        MensagemAtencao(QStringLiteral("O sistema não conseguiu localizar o arquivo de impressão do documento\n"
                                       "Arquivo.: ")
                        + caminhoModelo);
        return false;
    }
    QStringList linhas;
    if (!CarregarModeloImpressao(caminhoModelo, linhas))
        return false;
    const QStringList valores = ValoresRecibo(r, e);
    try {
        ArquivoImpressora.abrirImpressoraTexto(porta);
        for (int copia = 0; copia < copias; ++copia) {
            LimparValoresImpressao();
            RepeticaoAtual = 0;
            for (int i = 0; i < valores.size(); ++i)
                ValoresImpressao[i + 1] = valores[i];
            IndiceValorImpressao = 1;
            DestinoImpressao = 0;
            for (const QString& linha : linhas) {
                ++DestinoImpressao;
                EscreverLinhaImpressora(ArquivoImpressora, linha);
            }
            CompletarFolhaImpressora();
        }
        ArquivoImpressora.fechar();
    } catch (const std::exception& erro) {
        try {
            ArquivoImpressora.fechar();
        } catch (...) {
            // The first error is the one reported.
        }
        GravarLogErro(QString::fromUtf8(erro.what()));
        TraduzirErroBanco(QString::fromUtf8(erro.what()));
        return false;
    }
    MostrarPreviaImpressora(ArquivoImpressora);
    return true;
}

ReciboCliente::ReciboCliente(const DadosRecibo& r, const EmpresaRecibo& e)
    : fonte_({QStringLiteral("LINHA")}, {{QVariant(1)}})
{
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Recibo à Clientes..."));
    relatorio_.setPaperCode(9); // A4
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    const double largura = l.width();
    constexpr double Altura = 16;
    report::Band& b = l.detail;
    b.addLabel({largura - 160, 0, 160, Altura}, r.vencimento.toString(QStringLiteral("dd/MM/yyyy")), Qt::AlignRight);
    b.addLabel({0, 22, 160, 24}, QStringLiteral("Nº ") + QStringLiteral("%1").arg(r.numero, 6, 10, QLatin1Char('0')))
        .setBold()
        .setPointSize(12);
    b.addLabel({0, 22, largura, 24}, QStringLiteral("RECIBO"), Qt::AlignHCenter).setBold().setPointSize(16);
    b.addLabel({largura - 200, 22, 200, 24}, QStringLiteral("R$ ") + FormatarValorReceber(r.valor), Qt::AlignRight)
        .setBold()
        .setPointSize(12);
    b.addLine(50, 0, largura);
    double y = 60;
    const auto linha = [&](const QString& rotulo, const QString& texto, int linhas = 1) {
        b.addLabel({0, y, 140, Altura}, rotulo);
        report::Element& valor = b.addLabel({142, y, largura - 142, Altura * linhas}, texto).setBold();
        if (linhas > 1) {
            valor.setWordWrap();
            valor.stretch = false;
        }
        y += Altura * linhas + 4;
    };
    EscreverValorExtensoCheque(r.valor);
    linha(QStringLiteral("Recebi(emos) do(s) Sr.(s)"), r.nomeCliente);
    linha(QStringLiteral("Endereço"), r.enderecoCliente + QStringLiteral(" - ") + r.cidadeCliente + QStringLiteral(" - ")
                                           + r.estadoCliente);
    linha(QStringLiteral("A importância de"), ExtensoLinha1);
    linha(QString(), ExtensoLinha2);
    // The whole reference, over as many lines as it takes.
    const int linhasReferencia = std::max(1, static_cast<int>((r.referencia.size() + 59) / 60));
    linha(QStringLiteral("Referente...:"), r.referencia, linhasReferencia);
    linha(QStringLiteral("Observação:"), r.observacao, r.observacao.size() > 60 ? 2 : 1);
    b.addLine(y, 0, largura);
    y += 8;
    b.addLabel({0, y, largura, Altura}, QStringLiteral("Para maior clareza firmo o presente"));
    y += Altura + 4;
    b.addLabel({0, y, largura, Altura},
               e.cidade + QStringLiteral(", ") + QString::number(r.emissao.day()) + QStringLiteral(" de ")
                   + ObterNomeMesExtenso(r.emissao.month()) + QStringLiteral(" de ") + QString::number(r.emissao.year()),
               Qt::AlignRight);
    y += 3 * Altura;
    b.addLine(y, largura / 2, largura);
    b.addLabel({largura / 2, y + 2, largura / 2, Altura}, QStringLiteral("Emitente ") + e.instituicao, Qt::AlignHCenter);
    y += Altura + 2;
    b.addLabel({largura / 2, y, largura / 2, Altura}, QStringLiteral("CNPJ ") + e.cnpj, Qt::AlignHCenter);
    b.height = y + Altura;
}
