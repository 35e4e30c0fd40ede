/*
 * Exports one company's data to CSV files, one for each ticked section. The constructor makes a
 * check box for each entry of SecoesCsv() in the same order, and the export uses a box's index to
 * find its section again. A click validates the code and the selection, asks for confirmation,
 * settles the folder, then writes the ticked sections one after another inside one transaction,
 * with a progress window for each. The first error ends the export; otherwise a closing message
 * lists the files with their record counts.
 */
#include "maintenance/uexportar_dados_csv.h"

#include "maintenance/dialogos_manutencao.h"
#include "maintenance/exportacao_csv.h"
#include "frames/formularios.h"
#include "frames/uprogresso.h"
#include "services/erros.h"
#include "services/funcoes_arquivo.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrmexportar_dados_csv::Tfrmexportar_dados_csv(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmexportar_dados_csv"));
    setWindowTitle(QStringLiteral("Exportação de dados para arquivo CSV"));
    TituloTelaAtiva = windowTitle();

    edtcodigo_empresa = new QLineEdit(QStringLiteral("1"), this);
    edtcodigo_empresa->setObjectName(QStringLiteral("edtcodigo_empresa"));
    cmb_layout = new QComboBox(this);
    cmb_layout->setObjectName(QStringLiteral("cmb_layout"));
    // The blank first entry is a real choice: with it selected, btnexportarClick stops with a
    // message. Index 1 preselects the named layout.
    cmb_layout->addItems({QString(), NomeLayoutCsv});
    cmb_layout->setCurrentIndex(1);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Código da Empresa"), edtcodigo_empresa);
    campos->addRow(QStringLiteral("Layout"), cmb_layout);

    auto* grupo = new QGroupBox(this);
    auto* grade = new QGridLayout(grupo);
    int i = 0;
    for (const SecaoCsv& s : SecoesCsv()) {
        auto* c = new QCheckBox(s.caixa, grupo);
        c->setChecked(true);
        // The position in caixas is the section's index, so boxes must be added in the order of
        // SecoesCsv(). The grid has two columns: i = 5 lands in row 2, column 1.
        caixas << c;
        grade->addWidget(c, i / 2, i % 2);
        ++i;
    }
    btnexportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnexportar->setObjectName(QStringLiteral("btnexportar"));
    btnexportar->setAutoDefault(false);
    connect(btnexportar, &QPushButton::clicked, this, [this] { btnexportarClick(); });

    dlgpasta = new QFileDialog(this, QStringLiteral("Selecione a pasta dos arquivos CSV"));
    dlgpasta->setOption(QFileDialog::DontUseNativeDialog);
    dlgpasta->setFileMode(QFileDialog::Directory);
    // ShowDirsOnly takes effect only in Directory mode, so these two settings belong together.
    dlgpasta->setOption(QFileDialog::ShowDirsOnly);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnexportar);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(campos);
    coluna->addWidget(grupo);
    coluna->addLayout(botoes);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void Tfrmexportar_dados_csv::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    VerificarAcessoNaPrimeiraVez(this, verificado_);
}

bool Tfrmexportar_dados_csv::btnexportarClick()
{
    const QString codigo = edtcodigo_empresa->text().trimmed();
    // Nine digits reach at most 999999999, which fits an int. A ten-digit code could pass
    // 2147483647, and toInt() would then return 0.
    if (!VerificarCaracteresValidos(codigo) || codigo.size() > 9) {
        MensagemAtencao(QStringLiteral("Código da empresa inválido"));
        return false;
    }
    if (std::none_of(caixas.cbegin(), caixas.cend(), [](const QCheckBox* c) { return c->isChecked(); })) {
        MensagemAtencao(QStringLiteral("Nenhuma informação selecionada. Verifique..."));
        return false;
    }
    if (!Confirmar(QStringLiteral("Deseja realmente exportar as informações selecionadas?")))
        return false;
    const int empresa = codigo.toInt();
    // The dialog opens on a folder chosen before, else on the exported
    // company's own folder of the server folder: the files' names carry no
    // company, so another company's export never replaces them. The folder
    // it opened on stays when it is cancelled.
    const QString daEmpresa = PastaServidor.isEmpty() ? QString() : PastaDaEmpresa(PastaServidor, empresa);
    pasta_ = pastaEscolhida_.isEmpty() ? daEmpresa : pastaEscolhida_;
    // The company's own folder is created before the dialog opens, so that there is something to
    // open on. A different folder chosen earlier is not created again.
    if (pasta_ == daEmpresa && !pasta_.isEmpty())
        QDir().mkpath(pasta_);
    dlgpasta->setDirectory(pasta_);
    if (ui::dialogService().execDialog(*dlgpasta) == QDialog::Accepted && !dlgpasta->selectedFiles().isEmpty()) {
        pasta_ = dlgpasta->selectedFiles().constFirst();
        // Accepting the company's own folder is not remembered as a choice. If company 1's folder
        // were kept, a later export of company 2 would open there, onto files of the same names.
        // Cleaning both paths makes a trailing slash irrelevant to the comparison.
        pastaEscolhida_ = QDir::cleanPath(pasta_) == QDir::cleanPath(daEmpresa) ? QString() : pasta_;
    }
    // This test follows the folder dialog, so a folder picked there is remembered even when the
    // layout is refused.
    if (cmb_layout->currentText() != NomeLayoutCsv) {
        MensagemAtencao(QStringLiteral("Nenhum layout informado"));
        return false;
    }
    // No folder, no file: no success to report.
    if (pasta_.isEmpty())
        return false;
    // What each file holds, said at the end: a company without data gives
    // empty files, which is not what the user asked for.
    QStringList gerados;
    int registros = 0;
    {
        // The ticked sections share this transaction. A failed one returns before the commit, and
        // nothing here removes the files written before it.
        db::Transaction tr(dm->Interbase, ParametrosTransacaoTela());
        for (int i = 0; i < caixas.size(); ++i) {
            if (!caixas[i]->isChecked())
                continue;
            const SecaoCsv& secao = SecoesCsv()[static_cast<std::size_t>(i)];
            AbrirBarraProgresso(0, QStringLiteral("Gerando arquivo CSV - ") + secao.nome + QStringLiteral("..."));
            try {
                // The row total is unknown until the first callback, so the bar opens with 0 and
                // is reopened once with the real total.
                bool reaberta = false;
                const int linhas = GerarArquivoCsv(tr, secao, empresa, pasta_, [&](int feitas, int total) {
                    if (!reaberta) {
                        reaberta = true;
                        AbrirBarraProgresso(total, QStringLiteral("Gerando arquivo CSV - ") + secao.nome
                                                       + QStringLiteral("..."));
                    }
                    // The bar moves in blocks of 200 rows instead of at each row, and the last
                    // call adds the remainder: 450 rows advance it by 200, 200 and 50.
                    if (feitas % 200 == 0 || feitas == total)
                        AvancarBarraProgresso(feitas % 200 == 0 ? 200 : feitas % 200);
                });
                gerados << QStringLiteral("%1.csv: %2 registro(s)").arg(secao.nome).arg(linhas);
                registros += linhas;
            } catch (const std::exception& e) {
                // This return skips the closing at the end of the loop, so the bar is closed here,
                // before the message appears.
                if (frmbarra_progresso)
                    frmbarra_progresso->fechar();
                // A database error carries its own message; for other exceptions the text of
                // what() is read as UTF-8.
                const auto* erro = dynamic_cast<const db::Error*>(&e);
                const QString motivo = erro ? erro->message() : QString::fromUtf8(e.what());
                GravarLogErro(motivo);
                MensagemAtencao(motivo);
                return false;
            }
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
        tr.commit();
    }
    const QString lista = gerados.join(QLatin1Char('\n'));
    // An export without records is still a completed one: the message differs, but the method
    // returns true.
    if (registros == 0)
        MensagemAtencao(QStringLiteral("Nenhum registro da empresa %1 foi encontrado: os arquivos foram gerados "
                                       "vazios. Verifique...\n\n").arg(empresa) + lista);
    else
        MensagemAtencao(QStringLiteral("Arquivos gerados com sucesso!!!\n\n") + lista);
    return true;
}
