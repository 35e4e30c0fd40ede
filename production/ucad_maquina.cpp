/*
 * Builds the machine form from a declaration of table and columns plus the list of weekdays.
 * DiasHoraDisponivel() drives all that concerns the hours: the declared columns, the edits, the
 * default values and the final check, so these stay in step with each other. Hours go through
 * NormalizarHora twice, first when a typed text reaches its field and again in verificarCampos.
 */
#include "production/ucad_maquina.h"

#include "production/horas_disponiveis.h"
#include "services/mensagens.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QPointer>
#include <QTimer>

namespace {

DeclaracaoCadastro declaracaoMaquina()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MAQUINA");
    d.rotuloDescricao = QStringLiteral("Descrição da Máquina");
    d.classeConsulta = QStringLiteral("Tfrmcons_maquina");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_MAQUINA");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("CENTRO_CUSTO")};
    // The day columns join the two fixed ones, so the constructor can bind an edit to each of
    // them.
    for (const DiaHoraDisponivel& dia : DiasHoraDisponivel())
        d.campos << QString::fromLatin1(dia.coluna);
    return d;
}

} // namespace

Tfrmcad_maquina::Tfrmcad_maquina(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_maquina"), QStringLiteral("Cadastro das Máquinas de Produção..."),
                          declaracaoMaquina(), parent)
{
    edtdescricao->setMaximumLength(50);
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro Custo");
    edtcentro_custo = adicionarReferencia(centro);
    edtcentro_custo->setObjectName(QStringLiteral("edtcentro_custo"));
    exigirTexto(edtcentro_custo->codeEdit(), QStringLiteral("Centro de Custo"), QStringLiteral("CENTRO_CUSTO"));

    auto* grupo = new QGroupBox(QStringLiteral(" Horas Disponíveis "), this);
    auto* f = new QFormLayout(grupo);
    formulario()->addRow(grupo);
    // The edits made in the loop go into the group's layout; adicionarEm(nullptr) after the loop
    // ends that.
    adicionarEm(f);
    ui::DataLineEdit* primeiro = nullptr;
    for (const DiaHoraDisponivel& dia : DiasHoraDisponivel()) {
        const QString coluna = QString::fromLatin1(dia.coluna);
        ui::DataLineEdit* e = adicionarTexto(QString::fromUtf8(dia.rotulo), coluna, ui::CharCase::Normal);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->setEditMask(QStringLiteral("##:##;1;_"));
        e->setMaximumWidth(60);
        // Inserted before the size is tested, so the count includes this edit: sizes 2 to 4 join
        // the first line, size 5 starts the second, and 6 and 7 join that one.
        edthoras.insert(coluna, e);
        // Monday to Thursday on one line, the rest on the next.
        if (primeiro && edthoras.size() != 5)
            juntarNaLinha(primeiro, e);
        else
            primeiro = e;
        const QString mensagem = QString::fromUtf8(dia.mensagem);
        // The setter is kept by query1 and the focus call runs later still, so the edit is held by
        // a pointer that turns null if it is destroyed.
        QPointer<ui::DataLineEdit> volta(e);
        query1->setTextSetter(coluna, [mensagem, volta](db::Field, const QString& texto) -> QVariant {
            if (const std::optional<QString> hora = NormalizarHora(texto))
                return *hora;
            // The field is emptied and keeps the cursor until a time of day is typed.
            MensagemAtencao(mensagem);
            ui::noteRefusedInput();
            QTimer::singleShot(0, volta, [volta] {
                if (volta)
                    volta->setFocus(Qt::OtherFocusReason);
            });
            return QVariant();
        });
    }
    adicionarEm(nullptr);
}

void Tfrmcad_maquina::valoresPadrao(db::RecordSet& registro)
{
    // A day left untouched then holds a time instead of null.
    for (const DiaHoraDisponivel& dia : DiasHoraDisponivel())
        registro.field(QString::fromLatin1(dia.coluna)).setString(QStringLiteral("00:00"));
}

bool Tfrmcad_maquina::verificarCampos()
{
    if (!TfrmCadastroSimples::verificarCampos())
        return false;
    // The loop below reads the fields of query1, not the controls, so pending edits must be stored
    // first.
    dsquery->storeAll();
    for (const DiaHoraDisponivel& dia : DiasHoraDisponivel()) {
        const db::Field f = query1->field(QString::fromLatin1(dia.coluna));
        const QString texto = f.asString();
        const std::optional<QString> hora = NormalizarHora(texto);
        // A text that NormalizarHora would still change is refused like an invalid one, so only
        // the normalized form passes, even for a value that never went through the setter.
        if (!hora || *hora != texto) {
            MensagemAtencao(QString::fromUtf8(dia.mensagem));
            focar(edthoras.value(QString::fromLatin1(dia.coluna)));
            return false;
        }
    }
    return true;
}
