#pragma once
// "Gerenciamento da Ficha do Conteúdo de Importação dos Produtos...": the
// import-content sheets of a month, the FCI file for the tax authority
// (sheets that keep the previous number are marked "Mantido"), the reading
// of the authority's return ("Atualizado" with its number) and the list of
// the month's products with their numbers.
#include "platform/ui/screen.h"

#include <QDate>

#include <functional>
#include <memory>

class QComboBox;
class QPushButton;
class QTableView;

namespace db {
class Query;
class Transaction;
} // namespace db
namespace ui {
class DataTableModel;
}

class Tfrmmov_ficha_conteudo_importacao_produto_gerenciar : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ficha_conteudo_importacao_produto_gerenciar(QWidget* parent = nullptr);
    ~Tfrmmov_ficha_conteudo_importacao_produto_gerenciar() override;

    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    QPushButton* btngerar = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* btngerar_arquivo_fci = nullptr;
    QPushButton* btnler_arquivo_retorno = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;
    std::unique_ptr<db::Transaction> trfci;
    std::unique_ptr<db::Query> qrfci;

    // Chooses the return file (tests put their own in place of the dialog).
    std::function<QString()> escolherArquivoRetorno;

    void btngerarClick();
    void btngerar_arquivo_fciClick();
    void btnler_arquivo_retornoClick();
    void btnimprimirClick();
    void btnlimparClick();
    void DBGrid1DblClick();

    QDate inicioPeriodo() const { return inicio_; }
    QDate fimPeriodo() const { return fim_; }
    // The file written by the last generation.
    const QString& arquivoGerado() const { return arquivo_; }

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void carregarFichasPeriodo();
    QDate inicio_, fim_;
    QString arquivo_;
    ui::DataTableModel* modelo_ = nullptr;
};
