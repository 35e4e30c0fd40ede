#pragma once
// The logged user's favourite screens (REGISTRO_TELA_FAVORITO), edited in a
// grid; the main window draws one button per favourite shown.
#include "platform/ui/screen.h"

#include <QString>
#include <memory>
#include <optional>

class QPushButton;
class QTableView;
namespace db {
class EditableDataset;
}
namespace ui {
class DataTableModel;
}

// "S", "SIM", "N", "NAO", "NÃO" in any case give "Sim" or "Não"; any other
// text keeps the current value.
QString NormalizarFavorito(const QString& digitado, const QString& atual);
// The label a favourite gets from its screen's description: the first
// character as it is, the rest in lower case, at most 25 characters.
QString NomeExibicaoTela(const QString& descricao);
// The description of a registered screen; nothing when there is no such screen.
std::optional<QString> DescricaoTelaSistema(int tela);
bool FavoritoJaLancado(int empresa, int usuario, int tela);

class Tfrmcad_favorito_tela : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_favorito_tela(QWidget* parent = nullptr);
    ~Tfrmcad_favorito_tela() override;

    std::unique_ptr<db::EditableDataset> qrfavorito;
    QTableView* dbfavorito = nullptr;
    ui::DataTableModel* modelo = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // Cancels what is pending and reads the user's favourites again.
    void btnLimparClick();
    // A new row, as entering the grid makes it.
    void NovoFavorito();
    // Stores the row being edited. A refused row is cancelled (after its
    // message); false then.
    bool GravarFavorito();
    // F4 or the ellipsis: the screen lookup of the screens the user may open.
    void PesquisarTelaFavorito();
    // Ctrl+Del: deletes the current row after the question.
    void ExcluirFavorito();
    // Fills the row's screen, its description and the label from a screen code.
    void DefinirTela(int tela);
    // Leaving the row: an untouched new row is dropped, any other edit stored.
    bool SairLinha();
    // Enter in the grid: the next column; from "Favorito" the next row, or
    // "Sair" when the row has no screen.
    void TeclaEnterGrade();
    // Down in the grid: the first column of the next row, a new row past the last.
    void TeclaBaixoGrade();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void validarAntesGravar();
    // "A Tela ... já se Encontra Lançada." for the row being stored.
    QString mensagemJaLancada() const;
    void aposGravar();
    void focoMudou(QWidget* antes, QWidget* agora);
    void colunaMudou(const QModelIndex& atual, const QModelIndex& anterior);
    void irPara(int linha, int coluna);

    QMetaObject::Connection conexaoFoco_;
    bool naGrade_ = false;
    bool linhaTocada_ = false; // the row being appended got a value after its defaults
};
