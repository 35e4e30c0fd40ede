#pragma once
// A dialog that edits one text column of one stored row (a customer's
// blocked-sale reason, an order's assembly instruction): the row is read by
// its key when the dialog shows, only the text column is written, by
// "&Gravar" or F10, and leaving any other way writes nothing.
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <QSize>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;

// Entering the text puts the caret after its last character.
void CursorNoFimAoEntrar(QPlainTextEdit* texto);

struct DeclaracaoTextoRegistro {
    QString nomeFormulario;
    QString titulo;
    QString tabela;
    QString colunaChave;          // with EMPRESA, the row's key
    QString colunaTexto;          // the one column written
    QString tituloGrupo;          // caption of the frame around the text
    QString colunaNome;           // shown read-only above the text; empty: none
    QString rotuloNome;
    QString nomeCampoTexto;       // objectName of the text field
    bool caixaAlta = false;       // the text is kept in capitals
    bool enterSai = false;        // Enter leaves the text for "&Gravar" (it never breaks a line)
    QString mensagemSemRegistro;  // "&Gravar" without a stored row: this warning (empty: the dialog closes)
    QSize tamanho{560, 260};
};

class DialogoTextoRegistro : public ui::Screen {
    Q_OBJECT
public:
    // codigo: the row's key, read when the dialog shows.
    DialogoTextoRegistro(DeclaracaoTextoRegistro declaracao, std::function<int()> codigo, QWidget* parent = nullptr);
    ~DialogoTextoRegistro() override;

    std::unique_ptr<db::Transaction> transacao;
    std::unique_ptr<db::EditableDataset> registro;
    ui::DataSource* fonte = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataMemo* memo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Gravar", F10: the text stored and the dialog closed.
    void gravar();

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    DeclaracaoTextoRegistro decl_;
    std::function<int()> codigo_;
};
