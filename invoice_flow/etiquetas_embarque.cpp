#include "invoice_flow/etiquetas_embarque.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/erros.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"

#include <QDir>

namespace {

const char* const CamposLadoEtiqueta[] = {"NOME_CLIENTE", "CIDADE_CLIENTE", "ESTADO_CLIENTE", "NUMERO",
                                          "DATA",         "TIPO",           "NOME_TRANSPORTADORA", "NUMERO_PEDIDO"};

QString campoLado(char lado, const char* campo)
{
    return QString(QLatin1Char(lado)) + QLatin1Char('_') + QLatin1String(campo);
}

QVector<QVariant> valoresLado(const EtiquetaEmbarque& e)
{
    return {e.nomeCliente, e.cidadeCliente, e.estadoCliente, e.numero, e.data, e.tipo, e.nomeTransportadora,
            e.numeroPedido};
}

// One label, its top-left corner at x.
void montarEtiquetaEmbarque(report::Band& b, char lado, double x, double largura, const EmpresaEtiqueta& empresa)
{
    constexpr double A = 14;
    const QString presente = campoLado(lado, "PRESENTE");
    const auto visivel = [presente](const report::Context& c) { return c.value(presente).toBool(); };
    const auto rotulo = [&](double y, double dx, double w, const QString& texto) {
        b.addLabel({x + dx, y, w, A}, texto).setPrintWhen(visivel);
    };
    const auto valor = [&](double y, double dx, double w, const char* campo) {
        const QString nome = campoLado(lado, campo);
        b.addComputed({x + dx, y, w, A}, [nome](const report::Context& c) {
             const QVariant v = c.value(nome);
             if (v.typeId() == QMetaType::QDate)
                 return QVariant(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
             return v;
         })
            .setBold()
            .setPrintWhen(visivel);
    };
    b.addBox({x, 0, largura, 178}).setPrintWhen(visivel);
    b.addLabel({x + 6, 4, largura - 12, A + 2}, empresa.instituicao, Qt::AlignHCenter)
        .setBold()
        .setPointSize(11)
        .setPrintWhen(visivel);
    b.addLabel({x + 6, 4 + A + 2, largura - 12, A},
               empresa.cidade + QStringLiteral("   Fone: ") + empresa.fone, Qt::AlignHCenter)
        .setPrintWhen(visivel);
    const double c2 = 80;
    double y = 40;
    rotulo(y, 6, c2, QStringLiteral("Cliente"));
    valor(y, c2, largura - c2 - 6, "NOME_CLIENTE");
    y += A + 2;
    rotulo(y, 6, c2, QStringLiteral("Cidade"));
    valor(y, c2, largura - c2 - 120, "CIDADE_CLIENTE");
    rotulo(y, largura - 110, 50, QStringLiteral("Estado"));
    valor(y, largura - 55, 45, "ESTADO_CLIENTE");
    y += A + 2;
    rotulo(y, 6, c2, QStringLiteral("Nota Fiscal"));
    valor(y, c2, 90, "NUMERO");
    rotulo(y, largura - 150, 40, QStringLiteral("Data"));
    valor(y, largura - 105, 95, "DATA");
    y += A + 2;
    rotulo(y, 6, c2, QStringLiteral("Tipo"));
    valor(y, c2, largura - c2 - 6, "TIPO");
    y += A + 2;
    rotulo(y, 6, c2, QStringLiteral("Transportadora"));
    valor(y, c2, largura - c2 - 6, "NOME_TRANSPORTADORA");
    y += A + 2;
    const QString pedido = campoLado(lado, "NUMERO_PEDIDO");
    b.addComputed({x + 6, y, 150, A}, [pedido](const report::Context& c) {
         return QStringLiteral("OF ") + c.text(pedido);
     })
        .setBold()
        .setPrintWhen(visivel);
    y += A + 4;
    b.addLabel({x + 6, y, largura - 12, A + 4}, QStringLiteral("CUIDADO! FRÁGIL"), Qt::AlignHCenter)
        .setBold()
        .setPointSize(12)
        .setPrintWhen(visivel);
}

} // namespace

QList<EtiquetaEmbarque> LerEtiquetasEmbarque(db::Transaction& tr, int empresa, const QList<NotaExpedicao>& notas,
                                             const QDate& hoje)
{
    QList<EtiquetaEmbarque> etiquetas;
    db::Query q(tr, QStringLiteral(
                        "SELECT I.SEQ, I.DESCRICAO, I.REFERENCIA, I.QUANTIDADE, I.PEDIDO_NUMERO, N.NUMERO, "
                        "N.NOME_CLIENTE, N.CIDADE_CLIENTE, N.ESTADO_CLIENTE, N.NOME_TRANSPORTADORA, C.FANTASIA "
                        "FROM IT_NOTA I "
                        "JOIN NOTA N ON (N.EMPRESA = I.EMPRESA AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO) "
                        "LEFT OUTER JOIN CLIENTE C ON (C.EMPRESA = N.EMPRESA AND C.CADASTRO = N.CLIENTE) "
                        "WHERE I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    for (const NotaExpedicao& nota : notas) {
        q.close();
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("SERIE"), nota.serie);
        q.setInt(QStringLiteral("NUMERO"), nota.numero);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const double quantidade =
                q.field(QStringLiteral("QUANTIDADE")).asDouble();
            EtiquetaEmbarque e;
            const QString fantasia = q.field("FANTASIA").asString().trimmed();
            e.nomeCliente = (fantasia.isEmpty() ? q.field("NOME_CLIENTE").asString().trimmed() : fantasia).left(70);
            e.cidadeCliente = q.field("CIDADE_CLIENTE").asString().trimmed();
            e.estadoCliente = q.field("ESTADO_CLIENTE").asString().trimmed();
            e.numero = q.field(QStringLiteral("NUMERO")).asInt();
            e.data = hoje;
            const QString referencia = q.field("REFERENCIA").asString().trimmed();
            const QString descricao = q.field("DESCRICAO").asString().trimmed();
            e.tipo = (referencia.isEmpty() ? descricao : descricao + QStringLiteral(" - ") + referencia).left(90);
            e.nomeTransportadora = q.field("NOME_TRANSPORTADORA").asString().trimmed();
            e.numeroPedido =
                q.field(QStringLiteral("PEDIDO_NUMERO")).asInt();
            for (int i = QuantidadeEtiquetas(quantidade); i > 0; --i)
                etiquetas << e;
        }
    }
    return etiquetas;
}

EmpresaEtiqueta EmpresaEtiquetaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    using C = parsis::Coluna;
    return {p.texto(C::INSTITUICAO), p.texto(C::CIDADE), p.texto(C::FONE)};
}

RelatorioEtiquetasEmbarque::RelatorioEtiquetasEmbarque(const QList<EtiquetaEmbarque>& etiquetas,
                                                       const EmpresaEtiqueta& empresa)
{
    QStringList campos;
    for (char lado : {'E', 'D'}) {
        for (const char* c : CamposLadoEtiqueta)
            campos << campoLado(lado, c);
        campos << campoLado(lado, "PRESENTE");
    }
    fonte_.setFieldNames(campos);
    for (int i = 0; i < etiquetas.size(); i += 2) {
        QVector<QVariant> linha = valoresLado(etiquetas.at(i));
        linha << true;
        if (i + 1 < etiquetas.size())
            linha << valoresLado(etiquetas.at(i + 1)) << true;
        else
            linha << QVector<QVariant>(std::size(CamposLadoEtiqueta)) << false;
        fonte_.addRow(linha);
    }
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Etiqueta de Embarque"));
    report::Layout& l = relatorio_.layout();
    l.page.orientation = QPageLayout::Landscape;
    l.font = report::defaultFont(9);
    const double w = l.width();
    const double largura = (w - report::mm(8)) / 2;
    l.detail.height = 190;
    montarEtiquetaEmbarque(l.detail, 'E', 0, largura, empresa);
    montarEtiquetaEmbarque(l.detail, 'D', w - largura, largura, empresa);
}

QStringList ValoresReciboEmbarque(const NotaExpedicao& nota)
{
    const auto sublinhado = [](int n) { return QString(n, QLatin1Char('_')); };
    return {nota.nomeCliente,
            QString::number(nota.numero),
            nota.nomeTransportadora,
            QStringLiteral("____/____/______"),
            sublinhado(50),
            sublinhado(50),
            sublinhado(25),
            sublinhado(16),
            sublinhado(50)};
}

QStringList ValoresEtiquetaEmbalagem(const NotaExpedicao& nota)
{
    return {QString::number(nota.numeroPedido), nota.nomeCliente, nota.cidadeCliente, nota.estadoCliente,
            QString::number(nota.numero), nota.nomeTransportadora};
}

QStringList ValoresEtiquetaVolume(const NotaExpedicao& nota, int volume, const QString& instituicao)
{
    return {instituicao,
            nota.nomeCliente,
            nota.enderecoCliente,
            nota.cepCliente + QStringLiteral(", ") + nota.cidadeCliente + QStringLiteral(" - ") + nota.estadoCliente,
            QString::number(nota.numero),
            QString::number(nota.numeroPedido),
            NumeracaoVolume(volume, nota.volume),
            nota.nomeTransportadora};
}

QString CaminhoModeloReciboEmbarque(const QString& pastaServidor)
{
    return QDir(pastaServidor).filePath(QStringLiteral("docs_cliente/etiqueta_embarque.kvp"));
}

QString CaminhoModeloEtiquetaEmbalagem(const QString& pastaServidor)
{
    return QDir(pastaServidor).filePath(QStringLiteral("docs_cliente/etiqueta_embalagem.kvp"));
}

int ImprimirDocumentosEtiqueta(const QStringList& linhasModelo, const QList<QStringList>& documentos,
                               const QString& porta)
{
    if (documentos.isEmpty())
        return 0;
    int enviados = 0;
    try {
        ArquivoImpressora.abrirImpressoraTexto(porta);
        for (const QStringList& valores : documentos) {
            LimparValoresImpressao();
            RepeticaoAtual = 0;
            for (int i = 0; i < valores.size(); ++i)
                ValoresImpressao[i + 1] = valores.at(i);
            IndiceValorImpressao = 1;
            for (const QString& linha : linhasModelo)
                EscreverLinhaImpressora(ArquivoImpressora, linha);
            ArquivoImpressora.descarregar();
            ++enviados;
        }
        ArquivoImpressora.fechar();
    } catch (const std::exception& erro) {
        try {
            ArquivoImpressora.fechar();
        } catch (...) {
            // The first error is the one reported.
        }
        const QString texto = QString::fromUtf8(erro.what());
        GravarLogErro(texto);
        MensagemAtencao(QStringLiteral("Erro de entrada/saída na impressão: ") + texto + QLatin1Char('\n')
                        + QStringLiteral("Documentos enviados: %1 de %2.").arg(enviados).arg(documentos.size()));
        return enviados;
    }
    MostrarPreviaImpressora(ArquivoImpressora);
    return enviados;
}
