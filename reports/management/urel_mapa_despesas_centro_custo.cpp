#include "reports/management/urel_mapa_despesas_centro_custo.h"

#include "frames/arquivo_csv.h"
#include "frames/relatorio_filtros.h"
#include "platform/ui/file_dialogs.h"
#include "services/mensagens.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmrel_mapa_despesas_centro_custo::Tfrmrel_mapa_despesas_centro_custo(QWidget* pai)
    : TRelatorioMapaCentroCusto(Lancamento::Despesa, QStringLiteral("frmrel_mapa_despesas_centro_custo"),
                                QStringLiteral("Mapa das Despesas..."), pai)
{
    concluirMontagem();
    btngerar_arquivo_csv = new QPushButton(QStringLiteral("Gerar arquivo CSV"), this);
    btngerar_arquivo_csv->setObjectName(QStringLiteral("btngerar_arquivo_csv"));
    adicionarBotao(btngerar_arquivo_csv, [this] { GerarArquivoCsv(); });
}

QList<QVariantList> Tfrmrel_mapa_despesas_centro_custo::LinhasCsv()
{
    const bool porCentro = ComCentroCusto();
    QList<QVariantList> linhas;
    QVariantList cabecalho;
    if (porCentro)
        cabecalho << QStringLiteral("Centro Custo") << QStringLiteral("Desc. Centro Custo");
    cabecalho << QStringLiteral("Plano Contas") << QStringLiteral("Desc. Plano Contas") << QStringLiteral("Emissão")
              << QStringLiteral("Fornecedor") << QStringLiteral("Nome Fornecedor") << QStringLiteral("Valor")
              << QStringLiteral("Documento");
    linhas << cabecalho;
    EscopoProgresso progresso(QStringLiteral("Gerando arquivo CSV..."));
    progresso.contar(query1->recordCount());
    for (query1->first(); !query1->eof(); query1->next()) {
        progresso.avancar();
        QVariantList l;
        if (porCentro)
            l << query1->field("D_CENTRO_CUSTO").value() << query1->field("C_DESCRICAO").value();
        const db::Field emissao = query1->field("D_EMISSAO");
        // Two decimals with the decimal comma, no thousands separator.
        const db::Field valor = query1->field("D_VALOR");
        l << query1->field("D_PLANO_CONTAS").value() << query1->field("PC_DESCRICAO").value()
          << (emissao.isNull() ? QVariant() : QVariant(emissao.asDate())) << query1->field("D_FORNECEDOR").value()
          << query1->field("F_NOME").value()
          << (valor.isNull() ? QVariant() : CelulaNumeroCsv(valor.asDouble(), 2))
          << query1->field("D_DOCUMENTO").value();
        linhas << l;
    }
    return linhas;
}

void Tfrmrel_mapa_despesas_centro_custo::GerarArquivoCsv()
{
    cbresumir->setChecked(false);
    if (!PrepararRelatorio())
        return;
    const QString escolhido = ui::getSaveFileName(this, QStringLiteral("Salvar arquivo CSV"),
                                                  QStringLiteral("DESPESAS.csv"), QStringLiteral("CSV (*.csv)"));
    if (escolhido.isEmpty())
        return;
    const QString caminho = NomeArquivoCsv(escolhido);
    QString erro;
    if (!SalvarCsv(caminho, LinhasCsv(), &erro)) {
        MensagemAtencao(erro);
        return;
    }
    MensagemAtencao(QStringLiteral("Arquivo gerado com sucesso em:\n") + QDir::toNativeSeparators(caminho));
}
